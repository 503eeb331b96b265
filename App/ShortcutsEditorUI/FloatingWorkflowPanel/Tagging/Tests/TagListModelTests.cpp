/*
 * Checks how a list model of tag rows reports its changes when a complete new row list replaces
 * the old one. Rows are written as strings of letters, which one helper expands into full rows and
 * another reads back through the model's roles, so expected contents fit into a short table. A
 * recorder connected to the model's signals turns its notifications into short strings, which are
 * compared in order. Two further tests cover the count signal and reading by role name.
 */
#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

#include "ShortcutsEditorUI/FloatingWorkflowPanel/Tagging/TagListModel.h"

using namespace Qt::StringLiterals;

namespace {

// Rows named by a letter each; an upper-case letter is the same row being deleted.
std::vector<TagRow> rows(const QString& letters) {
    std::vector<TagRow> result;
    for (const QChar letter : letters) {
        const QString key = letter.toLower();
        // The key is the lower-case letter in both cases, so b and B share a key and differ in the
        // last field alone. That makes a switch of case a changed row and not a removed and an
        // inserted one.
        result.push_back({key, false, u"App "_s + key, true, u"Submenu "_s + key, letter.isUpper()});
    }
    return result;
}

QString letters(const TagListModel& model) {
    QString result;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row);
        // The name ends in the key, "App b" for b, so its last character gives the letter back.
        const QString key = model.data(index, TagListModel::appNameRole).toString().right(1);
        result += model.data(index, TagListModel::isDeletingRole).toBool() ? key.toUpper() : key;
    }
    return result;
}

// What the model told its views, one entry per notification: "-first..last", "+first..last", "~row",
// "reset".
class RecordedChanges {
public:
    // The lambdas capture this and stay connected as long as the model lives, so the recorder must
    // neither move nor be gone while the model still changes.
    explicit RecordedChanges(TagListModel& model) {
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &model,
                         [this](const QModelIndex&, int first, int last) {
                             m_changes.append(u"-%1..%2"_s.arg(first).arg(last));
                         });
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, &model,
                         [this](const QModelIndex&, int first, int last) {
                             m_changes.append(u"+%1..%2"_s.arg(first).arg(last));
                         });
        QObject::connect(&model, &QAbstractItemModel::dataChanged, &model,
                         [this](const QModelIndex& first, const QModelIndex& last) {
                             // An entry names a single row, so a notification spanning several has
                             // to fail here.
                             EXPECT_EQ(first, last);
                             m_changes.append(u"~%1"_s.arg(first.row()));
                         });
        QObject::connect(&model, &QAbstractItemModel::modelReset, &model,
                         [this] { m_changes.append(u"reset"_s); });
    }
    QStringList take() { return std::exchange(m_changes, {}); }

private:
    QStringList m_changes;
};

} // namespace

TEST(TagListModel, AppliesNewRowsAsTheRowsRemovedInsertedAndChanged) {
    const struct {
        const char* name;
        QString before;
        QString after;
        // Row numbers are those at the moment of the notification, with removals from the bottom
        // up. From abcd to xbdy, c goes at 2 and a at 0, leaving bd; x then enters at 0 and y at
        // 3.
        QStringList changes;
    } cases[] = {
        {"first rows", u""_s, u"abc"_s, {u"+0..2"_s}},
        {"nothing changed", u"abc"_s, u"abc"_s, {}},
        {"one added in the middle", u"abd"_s, u"abcd"_s, {u"+2..2"_s}},
        {"one added at each end", u"bc"_s, u"abcd"_s, {u"+0..0"_s, u"+3..3"_s}},
        {"one removed", u"abcd"_s, u"abd"_s, {u"-2..2"_s}},
        {"a run removed", u"abcdef"_s, u"af"_s, {u"-1..4"_s}},
        {"removed and added", u"abcd"_s, u"xbdy"_s, {u"-2..2"_s, u"-0..0"_s, u"+0..0"_s, u"+3..3"_s}},
        {"one marked as deleting", u"abc"_s, u"aBc"_s, {u"~1"_s}},
        {"marking moves", u"aBc"_s, u"abC"_s, {u"~1"_s, u"~2"_s}},
        {"all gone", u"abc"_s, u""_s, {u"-0..2"_s}},
        {"rows moved", u"abc"_s, u"cab"_s, {u"reset"_s}},
        {"a key repeats", u"abc"_s, u"abca"_s, {u"reset"_s}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        TagListModel model;
        // In this mode the tester logs inconsistencies as warnings and doesn't fail the test
        // itself.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
        model.setRows(rows(testCase.before));
        // Connected after the first setRows, so the initial filling isn't recorded.
        RecordedChanges recorded(model);
        model.setRows(rows(testCase.after));
        EXPECT_EQ(recorded.take(), testCase.changes);
        EXPECT_EQ(letters(model), testCase.after);
        EXPECT_EQ(model.rows(), rows(testCase.after));
    }
}

TEST(TagListModel, CountChangesWithTheNumberOfRowsOnly) {
    TagListModel model;
    int counted = 0;
    QObject::connect(&model, &TagListModel::countChanged, &model, [&counted] { ++counted; });
    model.setRows(rows(u"ab"_s));
    EXPECT_EQ(model.count(), 2);
    EXPECT_EQ(counted, 1);
    model.setRows(rows(u"aB"_s));
    EXPECT_EQ(counted, 1);
    // Both rows are replaced, but there are two before and two after, so no signal may come.
    model.setRows(rows(u"xy"_s));
    EXPECT_EQ(counted, 1);
    model.setRows({});
    EXPECT_EQ(model.count(), 0);
    EXPECT_EQ(counted, 2);
}

TEST(TagListModel, RowsReadByRoleName) {
    TagListModel model;
    model.setRows({{u"1"_s, true, u"Global (All Apps)"_s, false, QString(), false},
                   {u"2"_s, false, u"Files"_s, true, u"Tools"_s, true}});
    const QHash<int, QByteArray> names = model.roleNames();
    // QHash::key looks up the role number by its name; an unknown name would give 0, which is
    // Qt::DisplayRole.
    const auto value = [&](int row, const QByteArray& name) {
        return model.data(model.index(row), names.key(name));
    };
    EXPECT_EQ(value(0, "isGlobal"), true);
    EXPECT_EQ(value(0, "appName"), u"Global (All Apps)"_s);
    EXPECT_EQ(value(0, "hasSubmenu"), false);
    EXPECT_EQ(value(1, "submenu"), u"Tools"_s);
    EXPECT_EQ(value(1, "isDeleting"), true);
    EXPECT_FALSE(model.data(model.index(2), names.key("appName")).isValid());
}
