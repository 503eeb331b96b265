/*
 * Binds the settings page to user defaults and builds the three models it shows beside the plain
 * settings. Getters read through the settings objects and setters write through them; neither
 * emits anything. The page's signals come from the settings' valueChanged, so a write from the
 * page and one from elsewhere reach the view by the same path. The link format is checked on both
 * ways, while the AppleScript runner accepts only being switched off.
 */
#include "SettingsPageModel.h"

#include "Platform/Files/XdgFolders.h"
#include "Platform/HotKeys/HotKeyRegistry.h"
#include "Platform/LoginItems/AutostartLoginItems.h"
#include "Platform/System/OperatingSystem.h"
#include "Platform/UserDefaults/UserDefaults.h"
#include "Plinth/Localization/Localized.h"
#include "UI/MainWindow/SettingsTab/LiveMigrationStatusSource.h"
#include "UI/MainWindow/SettingsTab/MigrationStatusSource.h"
#include "UI/MenuBar/MenuBarSettings.h"
#include "WorkflowRunner/WorkflowRunners.h"

namespace {

// The raw values of the run link's two forms, in their order.
const QString linkByID = QStringLiteral("id");
const QString linkByTitle = QStringLiteral("title");

// Forwards a setting's valueChanged to one of the owner's signals. The owner is the receiver, so
// Qt ends the connection when either object is destroyed.
template <class T, class Owner>
void notify(const Reducer::SharedSetting<T>& setting, Owner* owner, void (Owner::*signal)()) {
    QObject::connect(setting.object(), &Reducer::PersistedSetting::valueChanged, owner, signal);
}

} // namespace

// The second argument of each setting is its default: on for hints, the two empty sections and the
// window at launch, off for the AppleScript runner, and "id" for the link format. The store is
// shared by all six settings and the migration card, so it is handed on by copy and not moved.
SettingsPageModel::SettingsPageModel(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , m_showHints(MenuBarSettings::showHintsKey, true, dependencies.defaults)
    , m_showEmptyAppSectionInMenu(MenuBarSettings::showEmptyAppSectionInMenuKey, true, dependencies.defaults)
    , m_showEmptyGeneralSectionInMenu(MenuBarSettings::showEmptyGeneralSectionInMenuKey, true,
                                      dependencies.defaults)
    , m_showWindowOnAppLaunch(showWindowOnAppLaunchKey, true, dependencies.defaults)
    , m_useAppleScriptWorkflowRunner(WorkflowRunners::useAppleScriptWorkflowRunnerKey, false,
                                     dependencies.defaults)
    , m_runWorkflowLinkFormat(runWorkflowLinkFormatKey, linkByID, dependencies.defaults)
    , m_hotKeyRecorder(std::make_unique<HotKeyRecorderModel>(dependencies.hotKeys, showWorkflowMenuHotKey))
    , m_launchAtLogin(
          std::make_unique<LaunchAtLoginSwitch>(dependencies.loginItems, dependencies.loginItemPath))
    , m_migration(std::make_unique<MigrationStatusModel>(dependencies.migration, dependencies.defaults,
                                                         dependencies.locale, dependencies.now)) {
    // Each setting needs its own line here: without it the value would still be stored, but
    // bindings to the property would not update.
    notify(m_showHints, this, &SettingsPageModel::showHintsChanged);
    notify(m_showEmptyAppSectionInMenu, this, &SettingsPageModel::showEmptyAppSectionInMenuChanged);
    notify(m_showEmptyGeneralSectionInMenu, this, &SettingsPageModel::showEmptyGeneralSectionInMenuChanged);
    notify(m_showWindowOnAppLaunch, this, &SettingsPageModel::showWindowOnAppLaunchChanged);
    notify(m_useAppleScriptWorkflowRunner, this, &SettingsPageModel::useAppleScriptWorkflowRunnerChanged);
    notify(m_runWorkflowLinkFormat, this, &SettingsPageModel::runWorkflowLinkFormatChanged);
}

SettingsPageModel::~SettingsPageModel() = default;

SettingsPageModel::Dependencies SettingsPageModel::liveDependencies() {
    auto loginItems = std::make_shared<Platform::AutostartLoginItems>();
    // Taken before the return, where loginItems is moved into the result and left null. The values
    // there fill Dependencies by position, so they must keep the order of its members.
    const QString loginItemPath = loginItems->entryPath();
    return {Platform::UserDefaults::standard(),
            Platform::HotKeyRegistry::shared(),
            std::move(loginItems),
            loginItemPath,
            std::make_shared<LiveMigrationStatusSource>(),
            QLocale(),
            [] { return QDateTime::currentDateTimeUtc(); }};
}

void SettingsPageModel::setUseAppleScriptWorkflowRunner(bool used) {
    // Asking for "on" writes nothing and raises no signal, so the getter goes on giving the stored
    // value.
    if (!used) {
        m_useAppleScriptWorkflowRunner.set(false);
    }
}

QString SettingsPageModel::runWorkflowLinkFormat() const {
    // Only the reading falls back: a stored "name" is given as "id" but stays in the store until a
    // valid format is set.
    const QString stored = m_runWorkflowLinkFormat.get();
    return stored == linkByTitle ? stored : linkByID;
}

void SettingsPageModel::setRunWorkflowLinkFormat(const QString& format) {
    // The comparison is exact, so "ID" is refused and the stored format is kept.
    if (format == linkByID || format == linkByTitle) {
        m_runWorkflowLinkFormat.set(format);
    }
}

QVariantList SettingsPageModel::runWorkflowLinkFormats() const {
    const auto option = [](const QString& value, const QString& label) {
        return QVariantMap{{QStringLiteral("value"), value}, {QStringLiteral("label"), label}};
    };
    // The values are the same constants the setter compares with, so each option offered here is
    // one it accepts. The labels are localized at the call, and as the property is CONSTANT, no
    // signal tells a binding to fetch them again.
    return {option(linkByID, localized("runLink.format.id", "by ID",
                                       "Display name in Settings for workflow run links that identify a "
                                       "workflow by its stable ID. Keep the abbreviation 'ID' uppercase.")),
            option(linkByTitle, localized("runLink.format.title", "by title",
                                          "Display name in Settings for workflow run links that identify a "
                                          "workflow by its visible title."))};
}

QString SettingsPageModel::systemName() const {
    return Platform::System::currentOperatingSystem().name;
}
