#include "TagListModel.h"

#include <optional>

#include <QHash>
#include <QSet>

namespace {

// Each row's position by key; nothing when a key repeats, since rows could then not be told apart.
std::optional<QHash<QString, qsizetype>> positionsByKey(const std::vector<TagRow>& rows) {
    QHash<QString, qsizetype> positions;
    positions.reserve(static_cast<qsizetype>(rows.size()));
    for (size_t index = 0; index < rows.size(); ++index) {
        if (positions.contains(rows[index].key)) {
            return std::nullopt;
        }
        positions.insert(rows[index].key, static_cast<qsizetype>(index));
    }
    return positions;
}

// True when the rows both lists hold come in the same order in each.
bool keptRowsKeepTheirOrder(const std::vector<TagRow>& oldRows,
                            const QHash<QString, qsizetype>& newPositions) {
    qsizetype previous = -1;
    for (const TagRow& row : oldRows) {
        const auto found = newPositions.constFind(row.key);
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

TagListModel::TagListModel(QObject* parent)
    : QAbstractListModel(parent) {}

void TagListModel::setRows(std::vector<TagRow> rows) {
    const int countBefore = count();
    const auto oldPositions = positionsByKey(m_rows);
    const auto newPositions = positionsByKey(rows);
    if (oldPositions && newPositions && keptRowsKeepTheirOrder(m_rows, *newPositions)) {
        removeRowsMissingFrom(*newPositions);
        insertRowsMissingFrom(rows);
        updateChangedRows(std::move(rows));
    } else {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }
    if (count() != countBefore) {
        emit countChanged();
    }
}

void TagListModel::removeRowsMissingFrom(const QHash<QString, qsizetype>& keptKeys) {
    // From the end, a run of missing rows at a time, so the positions still to visit stay valid.
    qsizetype end = static_cast<qsizetype>(m_rows.size());
    while (end > 0) {
        if (keptKeys.contains(m_rows[static_cast<size_t>(end - 1)].key)) {
            --end;
            continue;
        }
        qsizetype first = end - 1;
        while (first > 0 && !keptKeys.contains(m_rows[static_cast<size_t>(first - 1)].key)) {
            --first;
        }
        beginRemoveRows({}, static_cast<int>(first), static_cast<int>(end - 1));
        m_rows.erase(m_rows.begin() + first, m_rows.begin() + end);
        endRemoveRows();
        end = first;
    }
}

void TagListModel::insertRowsMissingFrom(const std::vector<TagRow>& rows) {
    QSet<QString> present;
    present.reserve(static_cast<qsizetype>(m_rows.size()));
    for (const TagRow& row : m_rows) {
        present.insert(row.key);
    }
    // What is left of the old rows is in the new order, so each run of new rows goes in where it stands.
    size_t index = 0;
    while (index < rows.size()) {
        if (present.contains(rows[index].key)) {
            ++index;
            continue;
        }
        size_t end = index + 1;
        while (end < rows.size() && !present.contains(rows[end].key)) {
            ++end;
        }
        beginInsertRows({}, static_cast<int>(index), static_cast<int>(end - 1));
        m_rows.insert(m_rows.begin() + static_cast<qsizetype>(index),
                      rows.begin() + static_cast<qsizetype>(index),
                      rows.begin() + static_cast<qsizetype>(end));
        endInsertRows();
        index = end;
    }
}

void TagListModel::updateChangedRows(std::vector<TagRow> rows) {
    for (size_t index = 0; index < rows.size(); ++index) {
        if (!(m_rows[index] == rows[index])) {
            m_rows[index] = std::move(rows[index]);
            const QModelIndex changed = createIndex(static_cast<int>(index), 0);
            emit dataChanged(changed, changed);
        }
    }
}

int TagListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant TagListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const TagRow& row = m_rows[static_cast<size_t>(index.row())];
    switch (role) {
    case isGlobalRole:
        return row.isGlobal;
    case appNameRole:
        return row.appName;
    case hasSubmenuRole:
        return row.hasSubmenu;
    case submenuRole:
        return row.submenu;
    case isDeletingRole:
        return row.isDeleting;
    default:
        return {};
    }
}

QHash<int, QByteArray> TagListModel::roleNames() const {
    return {{isGlobalRole, "isGlobal"},
            {appNameRole, "appName"},
            {hasSubmenuRole, "hasSubmenu"},
            {submenuRole, "submenu"},
            {isDeletingRole, "isDeleting"}};
}
