#include "KeyedListModel.h"

#include <optional>

#include <QHash>
#include <QSet>

namespace {

// Each key's position; nothing when a key repeats, since rows could then not be told apart.
std::optional<QHash<QString, qsizetype>> positionsByKey(const QStringList& keys) {
    QHash<QString, qsizetype> positions;
    positions.reserve(keys.size());
    for (qsizetype index = 0; index < keys.size(); ++index) {
        if (positions.contains(keys[index])) {
            return std::nullopt;
        }
        positions.insert(keys[index], index);
    }
    return positions;
}

// True when the keys both lists hold come in the same order in each.
bool keptKeysKeepTheirOrder(const QStringList& oldKeys, const QHash<QString, qsizetype>& newPositions) {
    qsizetype previous = -1;
    for (const QString& key : oldKeys) {
        const auto found = newPositions.constFind(key);
        if (found == newPositions.cend()) {
            continue;
        }
        if (*found < previous) {
            return false;
        }
        previous = *found;
    }
    return true;
}

} // namespace

void KeyedListModel::apply(const QStringList& oldKeys, const QStringList& newKeys, const Edits& edits) {
    const int countBefore = count();
    const auto oldPositions = positionsByKey(oldKeys);
    const auto newPositions = positionsByKey(newKeys);
    if (!oldPositions || !newPositions || !keptKeysKeepTheirOrder(oldKeys, *newPositions)) {
        beginResetModel();
        edits.replaceAll();
        endResetModel();
    } else {
        // From the end, a run of missing rows at a time, so the positions still to visit stay valid.
        qsizetype end = oldKeys.size();
        while (end > 0) {
            if (newPositions->contains(oldKeys[end - 1])) {
                --end;
                continue;
            }
            qsizetype first = end - 1;
            while (first > 0 && !newPositions->contains(oldKeys[first - 1])) {
                --first;
            }
            beginRemoveRows({}, static_cast<int>(first), static_cast<int>(end - 1));
            edits.remove(static_cast<int>(first), static_cast<int>(end - 1));
            endRemoveRows();
            end = first;
        }
        // What is left of the old rows is in the new order, so each run of new rows goes in where it stands.
        qsizetype position = 0;
        while (position < newKeys.size()) {
            if (oldPositions->contains(newKeys[position])) {
                ++position;
                continue;
            }
            qsizetype last = position;
            while (last + 1 < newKeys.size() && !oldPositions->contains(newKeys[last + 1])) {
                ++last;
            }
            beginInsertRows({}, static_cast<int>(position), static_cast<int>(last));
            edits.insertFromNext(static_cast<int>(position), static_cast<int>(last));
            endInsertRows();
            position = last + 1;
        }
        for (qsizetype row = 0; row < newKeys.size(); ++row) {
            if (edits.updateFromNext(static_cast<int>(row))) {
                const QModelIndex changed = index(static_cast<int>(row), 0);
                emit dataChanged(changed, changed);
            }
        }
    }
    if (count() != countBefore) {
        emit countChanged();
    }
}
