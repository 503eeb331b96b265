#include "WorkflowTaggingModel.h"

#include <QVariantMap>

using namespace WorkflowTaggingFeature;

WorkflowTaggingModel::WorkflowTaggingModel(std::shared_ptr<Store> store, QObject* parent)
    : StoreAdaptor(std::move(store), parent) {
    notifyOnChange([](const State& state) { return std::pair(state.currentTags, state.deletingTagID); },
                   &WorkflowTaggingModel::tagsChanged);
    notifyOnChange(&State::errorMessage, &WorkflowTaggingModel::errorMessageChanged);
    notifyOnChange(&State::isAddingNewTag, &WorkflowTaggingModel::isAddingNewTagChanged);
    notifyOnChange(&State::isLoading, &WorkflowTaggingModel::isLoadingChanged);
    notifyOnChange(&State::availableApps, &WorkflowTaggingModel::availableAppsChanged);
    notifyOnChange(&State::selectedApp, &WorkflowTaggingModel::selectedAppChanged);
    notifyOnChange(&State::submenuText, &WorkflowTaggingModel::submenuTextChanged);
}

QVariantList WorkflowTaggingModel::tags() const {
    QVariantList rows;
    for (const WorkflowTag& tag : state().currentTags) {
        rows.append(QVariantMap{
            {QStringLiteral("key"), tag.compositeKey()},
            {QStringLiteral("isGlobal"), tag.isGlobal()},
            {QStringLiteral("appName"), tag.targetAppName()},
            {QStringLiteral("hasSubmenu"), tag.submenu.has_value()},
            {QStringLiteral("submenu"), tag.submenu.value_or(QString())},
            // A tag not stored yet is never the one being deleted.
            {QStringLiteral("isDeleting"), tag.id.has_value() && tag.id == state().deletingTagID},
        });
    }
    return rows;
}

QVariantList WorkflowTaggingModel::availableApps() const {
    QVariantList apps;
    for (const InstalledApp& app : state().availableApps) {
        apps.append(QVariantMap{{QStringLiteral("id"), app.id()}, {QStringLiteral("name"), app.name()}});
    }
    return apps;
}

void WorkflowTaggingModel::setSubmenuText(const QString& text) {
    send(SetSubmenuText{text});
}

void WorkflowTaggingModel::loadInitialData(const QString& workflowID) {
    send(LoadInitialData{workflowID});
}

void WorkflowTaggingModel::startAddingTag() {
    send(StartAddingTag{});
}

void WorkflowTaggingModel::cancelAddingTag() {
    send(CancelAddingTag{});
}

void WorkflowTaggingModel::saveNewTag(const QString& workflowID) {
    send(SaveNewTag{workflowID});
}

void WorkflowTaggingModel::deleteTag(int row) {
    const auto& tags = state().currentTags;
    if (row >= 0 && static_cast<size_t>(row) < tags.size()) {
        send(DeleteTag{tags[static_cast<size_t>(row)]});
    }
}

void WorkflowTaggingModel::selectApp(int index) {
    const auto& apps = state().availableApps;
    send(SetSelectedApp{index >= 0 && index < apps.size() ? std::optional(apps[index]) : std::nullopt});
}
