/*
 * Turns the tag editor's state into rows and properties a view can bind to, and the view's calls
 * into actions for the store. A call changes nothing here by itself: it sends an action, and once
 * the state has changed, the observers registered in the constructor rebuild the rows or emit the
 * matching signal. Rows and application entries keep the order of the state's lists, which is what
 * lets the view name one by its index.
 */
#include "WorkflowTaggingModel.h"

#include <QVariantMap>

#include "DatabaseSetup/QuilletDB/QuilletDBError.h"
#include "Plinth/StringExtensions/StringExtensions.h"

using namespace WorkflowTaggingFeature;

namespace {

// Names and submenus come from desktop entries and old tags: far longer ones are cut before the row
// elides them to its width, so no row lays out a huge text.
constexpr qsizetype longestShownName = 200;

} // namespace

WorkflowTaggingModel::WorkflowTaggingModel(std::shared_ptr<Store> store, QObject* parent)
    : StoreAdaptor(std::move(store), parent)
    , m_tags(this) {
    // Builds the rows for the state the store already holds, so the list is right before any
    // change arrives.
    refreshTags();
    // The deletion mark is part of a row, so a change of deletingTagID alone must rebuild the rows
    // too. The pair leaves out the rest of the state: typing a submenu rebuilds nothing.
    notifyOnChange([](const State& state) { return std::pair(state.currentTags, state.deletingTagID); },
                   &WorkflowTaggingModel::refreshTags);
    notifyOnChange(&State::errorMessage, &WorkflowTaggingModel::errorMessageChanged);
    notifyOnChange(&State::isAddingNewTag, &WorkflowTaggingModel::isAddingNewTagChanged);
    notifyOnChange(&State::isLoading, &WorkflowTaggingModel::isLoadingChanged);
    notifyOnChange(&State::isReadOnly, &WorkflowTaggingModel::isReadOnlyChanged);
    notifyOnChange(&State::availableApps, &WorkflowTaggingModel::availableAppsChanged);
    notifyOnChange(&State::selectedApp, &WorkflowTaggingModel::selectedAppChanged);
    notifyOnChange(&State::submenuText, &WorkflowTaggingModel::submenuTextChanged);
}

const InstalledAppNames& WorkflowTaggingModel::appNames() {
    // The first test matters even with no applications: the empty list would equal the initial
    // m_appNamesListedWith, and the empty optional would be read below. The returned reference
    // holds until the names are listed again.
    if (!m_appNames || m_appNamesListedWith != state().availableApps) {
        m_appNames = InstalledAppNames::current();
        m_appNamesListedWith = state().availableApps;
    }
    return *m_appNames;
}

void WorkflowTaggingModel::refreshTags() {
    const InstalledAppNames& names = appNames();
    std::vector<TagRow> rows;
    rows.reserve(state().currentTags.size());
    for (const WorkflowTag& tag : state().currentTags) {
        rows.push_back({
            tag.id ? QString::number(*tag.id) : tag.compositeKey(),
            tag.isGlobal(),
            displayableLine(tag.targetAppName(names), longestShownName),
            tag.submenu.has_value(),
            displayableLine(tag.submenu.value_or(QString()), longestShownName),
            // A tag not stored yet is never the one being deleted.
            tag.id.has_value() && tag.id == state().deletingTagID,
        });
    }
    m_tags.setRows(std::move(rows));
}

QString WorkflowTaggingModel::readOnlyNotice() const {
    // The menu's own words, so the user meets one explanation wherever the tags are shown.
    return state().isReadOnly ? localizedDescription(QuilletDBError::readOnly) : QString();
}

QVariantList WorkflowTaggingModel::availableApps() const {
    QVariantList apps;
    // The id stays whole, as it identifies the application; just the shown name is cut.
    for (const InstalledApp& app : state().availableApps) {
        apps.append(QVariantMap{{QStringLiteral("id"), app.id()},
                                {QStringLiteral("name"), displayableLine(app.name(), longestShownName)}});
    }
    return apps;
}

QString WorkflowTaggingModel::selectedAppName() const {
    return state().selectedApp ? displayableLine(state().selectedApp->name(), longestShownName) : QString();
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
    // An index outside the list sends nothing. The action carries the tag itself, so it still
    // means the same tag if the list changes afterwards.
    if (row >= 0 && static_cast<size_t>(row) < tags.size()) {
        send(DeleteTag{tags[static_cast<size_t>(row)]});
    }
}

void WorkflowTaggingModel::selectApp(int index) {
    const auto& apps = state().availableApps;
    // Unlike deleteTag, this sends an action for an index outside the list too: with three
    // applications, both -1 and 3 clear the choice, which makes the new tag global.
    send(SetSelectedApp{index >= 0 && index < apps.size() ? std::optional(apps[index]) : std::nullopt});
}
