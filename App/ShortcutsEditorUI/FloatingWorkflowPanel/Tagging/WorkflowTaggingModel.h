#pragma once

#include <memory>
#include <optional>

#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "Intents/InstalledAppNames.h"
#include "Reducer/StoreAdaptor.h"
#include "ShortcutsEditorUI/FloatingWorkflowPanel/Tagging/TagListModel.h"
#include "ShortcutsEditorUI/FloatingWorkflowPanel/Tagging/WorkflowTaggingFeature.h"

// What the tagging views bind to: the tag editor's state as properties, its view actions as invokables.
// `tags` is updated row by row as the state changes; an entry of `availableApps` holds id and name.
class WorkflowTaggingModel
    : public Reducer::StoreAdaptor<WorkflowTaggingFeature::State, WorkflowTaggingFeature::Action> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the panel that owns the store")
    Q_PROPERTY(TagListModel* tags READ tags CONSTANT)
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorMessageChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(bool isAddingNewTag READ isAddingNewTag NOTIFY isAddingNewTagChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool canChangeTags READ canChangeTags NOTIFY isReadOnlyChanged)
    Q_PROPERTY(QString readOnlyNotice READ readOnlyNotice NOTIFY isReadOnlyChanged)
    Q_PROPERTY(QVariantList availableApps READ availableApps NOTIFY availableAppsChanged)
    Q_PROPERTY(bool hasSelectedApp READ hasSelectedApp NOTIFY selectedAppChanged)
    Q_PROPERTY(QString selectedAppName READ selectedAppName NOTIFY selectedAppChanged)
    Q_PROPERTY(QString submenuText READ submenuText WRITE setSubmenuText NOTIFY submenuTextChanged)

public:
    explicit WorkflowTaggingModel(std::shared_ptr<Store> store, QObject* parent = nullptr);

    TagListModel* tags() { return &m_tags; }
    bool hasError() const { return state().errorMessage.has_value(); }
    QString errorMessage() const { return state().errorMessage.value_or(QString()); }
    bool isAddingNewTag() const { return state().isAddingNewTag; }
    bool isLoading() const { return state().isLoading; }
    bool canChangeTags() const { return !state().isReadOnly; }
    // Why no tag can be added or deleted now; empty while they can.
    QString readOnlyNotice() const;
    QVariantList availableApps() const;
    bool hasSelectedApp() const { return state().selectedApp.has_value(); }
    QString selectedAppName() const;
    QString submenuText() const { return state().submenuText; }
    void setSubmenuText(const QString& text);

    Q_INVOKABLE void loadInitialData(const QString& workflowID);
    Q_INVOKABLE void startAddingTag();
    Q_INVOKABLE void cancelAddingTag();
    Q_INVOKABLE void saveNewTag(const QString& workflowID);
    // The row at that index of `tags`.
    Q_INVOKABLE void deleteTag(int row);
    // The entry at that index of `availableApps`; -1 for "Global (All Apps)".
    Q_INVOKABLE void selectApp(int index);

signals:
    void errorMessageChanged();
    void isAddingNewTagChanged();
    void isLoadingChanged();
    void isReadOnlyChanged();
    void availableAppsChanged();
    void selectedAppChanged();
    void submenuTextChanged();

private:
    void refreshTags();
    const InstalledAppNames& appNames();

    TagListModel m_tags;
    // The applications' names, listed again only when a load brings another list of applications: a listing
    // asks the workspace for its running applications, and the rows are named at every change of a tag.
    std::optional<InstalledAppNames> m_appNames;
    QList<InstalledApp> m_appNamesListedWith;
};
