#pragma once

#include <functional>
#include <utility>
#include <vector>

#include <QAbstractListModel>
#include <QString>
#include <QStringList>

// A list model whose rows each carry a key (`Row::key`, a QString) that tells a row from the others
// across updates. A new set of rows is applied as the rows removed, inserted and changed, so a view keeps
// the rows it has made; only rows that moved, or keys that repeat, reset the whole list. Main thread.
class KeyedListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    using QAbstractListModel::QAbstractListModel;

    int count() const { return rowCount(); }

signals:
    void countChanged();

protected:
    // Replaces `rows` (the derived model's storage) by `next`, telling the views what changed.
    template <typename Row>
    void applyRows(std::vector<Row>& rows, std::vector<Row> next) {
        apply(keysOf(rows), keysOf(next),
              {[&](int first, int last) { rows.erase(rows.begin() + first, rows.begin() + last + 1); },
               [&](int first, int last) {
                   rows.insert(rows.begin() + first, next.begin() + first, next.begin() + last + 1);
               },
               [&](int index) {
                   const auto at = static_cast<size_t>(index);
                   if (rows[at] == next[at]) {
                       return false;
                   }
                   rows[at] = std::move(next[at]);
                   return true;
               },
               [&] { rows = std::move(next); }});
    }

private:
    // What applying the new rows does to the derived model's storage, between the notifications.
    struct Edits {
        std::function<void(int first, int last)> remove;
        // Copies the new rows first..last, which are positions in the new list.
        std::function<void(int first, int last)> insertFromNext;
        // Takes the new row at the position when it differs; true when it did.
        std::function<bool(int index)> updateFromNext;
        std::function<void()> replaceAll;
    };

    template <typename Row>
    static QStringList keysOf(const std::vector<Row>& rows) {
        QStringList keys;
        keys.reserve(static_cast<qsizetype>(rows.size()));
        for (const Row& row : rows) {
            keys.append(row.key);
        }
        return keys;
    }

    void apply(const QStringList& oldKeys, const QStringList& newKeys, const Edits& edits);
};
