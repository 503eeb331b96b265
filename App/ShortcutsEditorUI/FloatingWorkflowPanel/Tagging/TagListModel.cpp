/*
 * Presents the tag rows to QML as a flat list with one role per displayed field. New rows go
 * through applyRows() of the base class, which gets the stored vector to update, so rows change
 * only by way of setRows().
 */
#include "TagListModel.h"

TagListModel::TagListModel(QObject* parent)
    : KeyedListModel(parent) {}

void TagListModel::setRows(std::vector<TagRow> rows) {
    applyRows(m_rows, std::move(rows));
}

int TagListModel::rowCount(const QModelIndex& parent) const {
    // A row has no children, so a valid parent gets zero, as Qt expects of a list.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant TagListModel::data(const QModelIndex& index, int role) const {
    // Rejects stale and out-of-range indexes before the row number is used to index the vector.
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

// The row view finds the fields by these names, so renaming one here means renaming it there.
QHash<int, QByteArray> TagListModel::roleNames() const {
    return {{isGlobalRole, "isGlobal"},
            {appNameRole, "appName"},
            {hasSubmenuRole, "hasSubmenu"},
            {submenuRole, "submenu"},
            {isDeletingRole, "isDeleting"}};
}
