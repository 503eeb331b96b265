#pragma once

#include <vector>

#include <QAbstractListModel>
#include <QString>
#include <QtQml/qqmlregistration.h>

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

// The tag editor's rows for a list view that creates only the rows it shows. A new set of rows is applied
// as the rows removed, inserted and changed, so the view keeps the rows it has made; only rows that
// moved, or keys that repeat, reset the whole list. Main thread.
class TagListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the tagging model owns it")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { isGlobalRole = Qt::UserRole + 1, appNameRole, hasSubmenuRole, submenuRole, isDeletingRole };

    explicit TagListModel(QObject* parent = nullptr);

    void setRows(std::vector<TagRow> rows);
    const std::vector<TagRow>& rows() const { return m_rows; }
    int count() const { return static_cast<int>(m_rows.size()); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    void removeRowsMissingFrom(const QHash<QString, qsizetype>& keptKeys);
    void insertRowsMissingFrom(const std::vector<TagRow>& rows);
    void updateChangedRows(std::vector<TagRow> rows);

    std::vector<TagRow> m_rows;
};
