#pragma once

#include <vector>

#include <QString>
#include <QtQml/qqmlregistration.h>

#include "DesktopUI/ListModels/KeyedListModel.h"

// One row of the tag editor's list, as the row view shows it.
struct TagRow {
    // Tells a row from the others across updates: the stored tag's id, or its composite key before.
    QString key;
    bool isGlobal = false;
    QString appName;
    bool hasSubmenu = false;
    QString submenu;
    bool isDeleting = false;

    bool operator==(const TagRow&) const = default;
};

// The tag editor's rows for a list view that creates only the rows it shows. Main thread.
class TagListModel : public KeyedListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the tagging model owns it")

public:
    enum Role { isGlobalRole = Qt::UserRole + 1, appNameRole, hasSubmenuRole, submenuRole, isDeletingRole };

    explicit TagListModel(QObject* parent = nullptr);

    void setRows(std::vector<TagRow> rows);
    const std::vector<TagRow>& rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    std::vector<TagRow> m_rows;
};
