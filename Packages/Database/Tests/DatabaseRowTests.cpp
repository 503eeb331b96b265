/*
 * Runs the database package against a real SQLite file to pin down how column values become C++
 * values, and when they refuse to. Tests go through one path: openPeople() makes the table,
 * write() fills it, and read() hands a connection to a callback that decodes rows by column name
 * or by position. A value of the wrong kind must surface as a RowDecodingError, which either ends
 * the whole fetch or, with the decodable variants, costs only its own row. Date parsing is also
 * checked directly, without a database.
 */
#include <functional>

#include <QTimeZone>

#include <gtest/gtest.h>

#include "Database/DatabaseQueue.h"
#include "Database/RowDecodingError.h"
#include "TestSupport/TemporaryHome.h"

namespace {

// Only `nickname` may be NULL; a NULL or a wrong kind in another column makes the whole record
// undecodable.
struct Person {
    qint64 id;
    QString name;
    std::optional<QString> nickname;
    QDateTime born;

    // Columns are found by name, so the order in the SELECT list does not matter. The first reader
    // that throws abandons the record; no half-filled Person comes out.
    static Person fromRow(const DatabaseRow& row) {
        return {row.integer("id"), row.text("name"), row.optionalText("nickname"), row.date("born")};
    }
};

// CREATE TABLE has no IF NOT EXISTS, so this throws if the file already holds the table: it can
// run once per home directory. `born` is declared without a type, which gives it no text or number
// affinity, and SQLite keeps what is bound to it unconverted.
std::shared_ptr<DatabaseQueue> openPeople() {
    auto queue = DatabaseQueue::open(TestSupport::currentHome().path() + QStringLiteral("/rows.sqlite"));
    queue->write([](DatabaseConnection& db) {
        db.execute(
            QStringLiteral("CREATE TABLE people (id INTEGER PRIMARY KEY, name TEXT, nickname TEXT, born)"));
    });
    return queue;
}

} // namespace

TEST(DatabaseRow, RecordsDecodeByColumnNameAndDatesKeepMilliseconds) {
    auto queue = openPeople();
    const QDateTime born(QDate(1999, 12, 31), QTime(23, 59, 58, 125), QTimeZone::utc());
    queue->write([&](DatabaseConnection& db) {
        // The same instant is bound at an offset of one hour, where it reads 2000-01-01
        // 00:59:58.125. Even the year differs, so a writer that dropped the zone would be noticed.
        db.execute(QStringLiteral("INSERT INTO people (id, name, nickname, born) VALUES (?, ?, ?, ?)"),
                   {1, QStringLiteral("Ada"), std::optional<QString>(), born.toTimeZone(QTimeZone(3600))});
        // This date is bound as ready-made text without a fraction, and the nickname is an
        // optional that does hold a string, unlike the one above.
        db.execute(QStringLiteral("INSERT INTO people (id, name, nickname, born) VALUES (?, ?, ?, ?)"),
                   {2, QStringLiteral("Grace"), std::optional<QString>(QStringLiteral("")),
                    QStringLiteral("2001-01-01 00:00:00")});
    });

    // The raw text is read because a round trip alone would also pass if writing and reading
    // shared the same mistake.
    const auto stored = queue->read([](DatabaseConnection& db) {
        return db.fetchOne(QStringLiteral("SELECT born FROM people WHERE id = 1"), {},
                           [](const DatabaseRow& row) { return row.text("born"); });
    });
    EXPECT_EQ(stored, QStringLiteral("1999-12-31 23:59:58.125"));

    const auto people = queue->read([](DatabaseConnection& db) {
        return db.fetchAll<Person>(QStringLiteral("SELECT * FROM people ORDER BY id"));
    });
    // Fatal on a mismatch, since the lines below index both elements.
    ASSERT_EQ(people.size(), 2u);
    EXPECT_EQ(people[0].name, QStringLiteral("Ada"));
    EXPECT_EQ(people[0].nickname, std::nullopt);
    // QDateTime compares instants, not zones, so this proves the moment and its milliseconds; the
    // text check above is what proves UTC storage.
    EXPECT_EQ(people[0].born, born);
    EXPECT_EQ(people[1].nickname, QStringLiteral(""));
    EXPECT_EQ(people[1].born, QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc()));

    // No matching row is an ordinary outcome, reported as an empty optional and not as an
    // exception.
    const auto none = queue->read([](DatabaseConnection& db) {
        return db.fetchOne<Person>(QStringLiteral("SELECT * FROM people WHERE id = ?"), {99});
    });
    EXPECT_FALSE(none.has_value());
}

TEST(DatabaseRow, ValuesOfTheWrongKindFailTheWholeFetch) {
    auto queue = openPeople();
    // `sqlValue` is SQL source, so its quotes decide the kind: '7' is text and 7 an integer. A
    // bare expression has no column affinity, so SQLite does not convert it first. Optional
    // readers forgive NULL but not another kind, as 2.5 for an integer shows. Positions 1 and -1
    // lie outside the single column and must throw as well.
    const struct {
        const char* column;
        QString sqlValue;
        std::function<void(const DatabaseRow&)> read;
    } cases[] = {
        {"name", QStringLiteral("NULL"), [](const DatabaseRow& row) { row.text("name"); }},
        {"name", QStringLiteral("42"), [](const DatabaseRow& row) { row.text("name"); }},
        {"id", QStringLiteral("'seven'"), [](const DatabaseRow& row) { row.integer("id"); }},
        {"id", QStringLiteral("2.5"), [](const DatabaseRow& row) { row.optionalInteger("id"); }},
        {"born", QStringLiteral("'yesterday'"), [](const DatabaseRow& row) { row.date("born"); }},
        {"born", QStringLiteral("'2024-02-30 10:00:00'"), [](const DatabaseRow& row) { row.date("born"); }},
        {"absent", QStringLiteral("1"), [](const DatabaseRow& row) { row.optionalText("absent"); }},
        {"name", QStringLiteral("NULL"), [](const DatabaseRow& row) { row.textAt(0); }},
        {"name", QStringLiteral("x'00'"), [](const DatabaseRow& row) { row.optionalTextAt(0); }},
        {"id", QStringLiteral("'7'"), [](const DatabaseRow& row) { row.integerAt(0); }},
        {"id", QStringLiteral("NULL"), [](const DatabaseRow& row) { row.integerAt(0); }},
        {"absent", QStringLiteral("1"), [](const DatabaseRow& row) { row.integerAt(1); }},
        {"absent", QStringLiteral("1"), [](const DatabaseRow& row) { row.optionalTextAt(-1); }},
    };
    for (const auto& testCase : cases) {
        // Both arguments are filled in by one call, giving for example: SELECT 2.5 AS id. The
        // alias lets the readers that go by name find the value.
        const QString sql =
            QStringLiteral("SELECT %1 AS %2").arg(testCase.sqlValue, QString::fromUtf8(testCase.column));
        try {
            // The exception starts in the row callback and has to pass through forEachRow() and
            // read() with its type intact to reach the catch below.
            queue->read([&](DatabaseConnection& db) {
                db.forEachRow(sql, {}, [&](const DatabaseRow& row) {
                    testCase.read(row);
                    return true;
                });
            });
            // Reached only if nothing was thrown. It is not fatal, so the remaining cases still
            // run.
            ADD_FAILURE() << "no error for " << sql.toStdString();
        } catch (const RowDecodingError& error) {
            // The error must quote the statement, so a failure can be traced to its query.
            EXPECT_TRUE(error.error().description().contains(sql)) << error.what();
        }
    }
}

// Two columns share the alias `name`, so only a position, counted from 0, can tell them apart. A
// SELECT without FROM yields exactly one row, so the expectations in the callback do run.
TEST(DatabaseRow, ColumnsReadByPositionInTheSelectList) {
    auto queue = openPeople();
    queue->read([](DatabaseConnection& db) {
        db.forEachRow(QStringLiteral("SELECT 'Ada' AS name, 7 AS id, NULL AS nickname, 'Résumé' AS name"), {},
                      [](const DatabaseRow& row) {
                          EXPECT_EQ(row.textAt(0), QStringLiteral("Ada"));
                          EXPECT_EQ(row.integerAt(1), 7);
                          EXPECT_EQ(row.optionalTextAt(2), std::nullopt);
                          EXPECT_EQ(row.textAt(3), QStringLiteral("Résumé")) << "the position, not the name";
                          return true;
                      });
    });
}

// These conversions lose nothing and are allowed: an integer read as a real, text read as its
// bytes, and a column name that differs only in case.
TEST(DatabaseRow, LenientWhereSQLiteItselfIs) {
    auto queue = openPeople();
    queue->read([](DatabaseConnection& db) {
        db.forEachRow(QStringLiteral("SELECT 3 AS whole, 'text' AS bytes, NULL AS empty, 'x' AS MixedCase"),
                      {}, [](const DatabaseRow& row) {
                          EXPECT_DOUBLE_EQ(row.real("whole"), 3.0);
                          EXPECT_EQ(row.blob("bytes"), QByteArray("text"));
                          // NULL is an answer for the optional reader, whereas integerAt() throws
                          // on it.
                          EXPECT_EQ(row.optionalInteger("empty"), std::nullopt);
                          EXPECT_TRUE(row.value("empty").isNull());
                          EXPECT_EQ(row.text("mixedcase"), QStringLiteral("x"));
                          EXPECT_FALSE(row.hasColumn("other"));
                          return true;
                      });
    });
}

TEST(DatabaseValue, DatesReadTheFormsSQLiteWrites) {
    // The day is fixed to 29 February of a leap year, so cases differ only in time; seconds and
    // milliseconds left out count as zero.
    const auto utc = [](int hour, int minute, int second = 0, int millisecond = 0) {
        return QDateTime(QDate(2024, 2, 29), QTime(hour, minute, second, millisecond), QTimeZone::utc());
    };
    // Seconds and fraction may be missing, and a space or a T may separate date from time. Extra
    // fraction digits are cut, not rounded: .0429 is 42.9 ms and gives 42. Fields need their full
    // width in ASCII digits, nothing may trail, and the day and hour must exist, so 29 February
    // 2023 and 24:00 give nothing.
    const struct {
        QString text;
        std::optional<QDateTime> date;
    } cases[] = {
        {QStringLiteral("2024-02-29 13:45"), utc(13, 45)},
        {QStringLiteral("2024-02-29T13:45:07"), utc(13, 45, 7)},
        {QStringLiteral("2024-02-29 13:45:07.5"), utc(13, 45, 7, 500)},
        {QStringLiteral("2024-02-29 13:45:07.0429"), utc(13, 45, 7, 42)},
        {QStringLiteral("2024-02-29 13:45:07."), std::nullopt},
        {QStringLiteral("2024-02-29 13:45:7"), std::nullopt},
        {QStringLiteral("2024-2-29 13:45"), std::nullopt},
        {QStringLiteral("2024-02-29 13:45 "), std::nullopt},
        {QStringLiteral("2024-02-29"), std::nullopt},
        {QStringLiteral("2023-02-29 13:45"), std::nullopt},
        {QStringLiteral("2024-02-29 24:00"), std::nullopt},
        {QStringLiteral("٢٠٢٤-02-29 13:45"), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(DatabaseValue::dateFromText(testCase.text), testCase.date) << testCase.text.toStdString();
    }
}

TEST(DatabaseRow, UndecodableRowsCanBeSkippedWhileTheOthersAreRead) {
    auto queue = openPeople();
    queue->write([](DatabaseConnection& db) {
        // Rows 1 and 3 cannot become a Person, for a NULL name and for a date that is no date;
        // rows 2 and 4 can.
        db.executeScript(
            QStringLiteral("INSERT INTO people VALUES (1, NULL, NULL, '2024-01-01 00:00:00'), "
                           "(2, 'Ada', NULL, '2024-01-01 00:00:00'), (3, 'Bea', NULL, 'yesterday'), "
                           "(4, 'Cy', NULL, '2024-01-01 00:00:00')"));
    });
    const QString sql = QStringLiteral("SELECT * FROM people ORDER BY id");
    QList<qint64> skipped;
    // The row is still readable when the handler runs. The id is intact in both bad rows; were it
    // not, this read would throw from inside the handler.
    const auto remember = [&](const DatabaseRow& row, const RowDecodingError&) {
        skipped.append(row.integer("id"));
    };
    const auto people = queue->read(
        [&](DatabaseConnection& db) { return db.fetchDecodable(sql, {}, &Person::fromRow, remember); });
    ASSERT_EQ(people.size(), 2u);
    EXPECT_EQ(people[0].name, QStringLiteral("Ada"));
    EXPECT_EQ(people[1].name, QStringLiteral("Cy"));
    EXPECT_EQ(skipped, (QList<qint64>{1, 3}));

    // The handler appends to the same list, so the ids of the first fetch must go.
    skipped.clear();
    // Row 1 is skipped, row 2 decodes and ends the reading, and so the bad row 3 is never
    // reported.
    const auto first = queue->read(
        [&](DatabaseConnection& db) { return db.fetchFirstDecodable(sql, {}, &Person::fromRow, remember); });
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->id, 2);
    EXPECT_EQ(skipped, QList<qint64>{1}) << "reading stops at the first decodable row";

    // A failed statement is no row to skip.
    EXPECT_THROW(queue->read([&](DatabaseConnection& db) {
        return db.fetchDecodable(QStringLiteral("SELECT * FROM nobody"), {}, &Person::fromRow, remember);
    }),
                 ErrorException);
}
