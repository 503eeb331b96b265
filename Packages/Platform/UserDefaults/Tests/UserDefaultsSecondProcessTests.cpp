/*
 * Stores one value of each supported kind in a first file, has the probe program copy it through
 * its own UserDefaults into a second, and reads that one back. The types the probe prints and the
 * values read here must both match the originals.
 */
#include <QProcess>
#include <QTimeZone>

#include <gtest/gtest.h>

#include "Platform/UserDefaults/UserDefaults.h"
#include "TestSupport/TemporaryHome.h"

using Platform::UserDefaults;

TEST(UserDefaultsSecondProcess, ReadsAndWritesEveryTypeUnchanged) {
    const QString folder = TestSupport::currentHome().configHome();
    const QString first = folder + QStringLiteral("/first.plist");
    const QString second = folder + QStringLiteral("/second.plist");
    const QDateTime date(QDate(2025, 3, 9), QTime(7, 6, 5), QTimeZone::utc());
    // The integer does not fit in 32 bits, 0.1 needs all its digits to read back equal, and the
    // explicit length 4 keeps the data from ending at its leading NUL.
    const QVariantMap values{
        {QStringLiteral("bool"), true},
        {QStringLiteral("integer"), qint64(-9000000000)},
        {QStringLiteral("real"), 0.1},
        {QStringLiteral("text"), QStringLiteral("Grüße, \"quoted\" <tag> & 😀")},
        {QStringLiteral("date"), date},
        {QStringLiteral("data"), QByteArray("\x00\x01\xfe\xff", 4)},
        {QStringLiteral("dates"), QVariantList{date, date.addDays(-400)}},
        {QStringLiteral("dictionary"),
         QVariantMap{{QStringLiteral("nested"), QVariantList{false, 2.5, QStringLiteral("x")}}}},
    };
    {
        // The scope ends the writing store before the other process opens the file.
        UserDefaults writer(first);
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            ASSERT_TRUE(writer.set(it.value(), it.key())) << it.key().toStdString();
        }
    }

    QProcess probe;
    probe.start(QStringLiteral(USER_DEFAULTS_PROBE), {first, second});
    ASSERT_TRUE(probe.waitForFinished(30000));
    // The exit code has a meaning only after a normal exit, so this comes first.
    ASSERT_EQ(probe.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();

    // The second process saw each value with its type ...
    const QStringList seen =
        QString::fromUtf8(probe.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // One line per key in key order, as a QVariantMap sorts its keys. Qt's name for qint64 is
    // "qlonglong".
    EXPECT_EQ(seen, (QStringList{
                        QStringLiteral("bool\tbool"),
                        QStringLiteral("data\tQByteArray"),
                        QStringLiteral("date\tQDateTime"),
                        QStringLiteral("dates\tQVariantList"),
                        QStringLiteral("dictionary\tQVariantMap"),
                        QStringLiteral("integer\tqlonglong"),
                        QStringLiteral("real\tdouble"),
                        QStringLiteral("text\tQString"),
                    }));

    // ... and what it wrote reads back here exactly as first written.
    const UserDefaults reader(second);
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const auto value = reader.objectForKey(it.key());
        ASSERT_TRUE(value.has_value()) << it.key().toStdString();
        // Types are compared separately because QVariant's equality converts between numbers: an
        // integer 1 equals a double 1.0.
        EXPECT_EQ(value->typeId(), it.value().typeId()) << it.key().toStdString();
        EXPECT_EQ(*value, it.value()) << it.key().toStdString();
    }
    // Crosses the leap day of 2024: 400 days before 9 March 2025 is 3 February 2024.
    EXPECT_EQ(reader.arrayForKey(QStringLiteral("dates"))->at(1).toDateTime(), date.addDays(-400));
}
