#pragma once

#include <functional>
#include <memory>

#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "Platform/HotKeys/Recorder/HotKeyRecorderModel.h"
#include "Reducer/SharedSetting.h"
#include "UI/MainWindow/SettingsTab/LaunchAtLoginSwitch.h"
#include "UI/MainWindow/SettingsTab/MigrationStatusModel.h"

class MigrationStatusSource;
namespace Platform {
class HotKeyRegistry;
class LoginItems;
class UserDefaults;
} // namespace Platform

// The settings page: six settings kept in user defaults, bound both ways, plus the menu hot key's
// recorder, the launch-at-login switch and the migration card. Every value is read from the store, so a
// change made elsewhere (another window, the settings file written by another process of ours) shows at
// once; the page holds no state of its own. Main thread.
class SettingsPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by SettingsPages.livePage() or a test")
    Q_PROPERTY(bool showHints READ showHints WRITE setShowHints NOTIFY showHintsChanged)
    Q_PROPERTY(bool showEmptyAppSectionInMenu READ showEmptyAppSectionInMenu WRITE
                   setShowEmptyAppSectionInMenu NOTIFY showEmptyAppSectionInMenuChanged)
    Q_PROPERTY(bool showEmptyGeneralSectionInMenu READ showEmptyGeneralSectionInMenu WRITE
                   setShowEmptyGeneralSectionInMenu NOTIFY showEmptyGeneralSectionInMenuChanged)
    Q_PROPERTY(bool showWindowOnAppLaunch READ showWindowOnAppLaunch WRITE setShowWindowOnAppLaunch NOTIFY
                   showWindowOnAppLaunchChanged)
    Q_PROPERTY(bool useAppleScriptWorkflowRunner READ useAppleScriptWorkflowRunner WRITE
                   setUseAppleScriptWorkflowRunner NOTIFY useAppleScriptWorkflowRunnerChanged)
    // "id" or "title".
    Q_PROPERTY(QString runWorkflowLinkFormat READ runWorkflowLinkFormat WRITE setRunWorkflowLinkFormat NOTIFY
                   runWorkflowLinkFormatChanged)
    // One {value, label} per link format, in their order.
    Q_PROPERTY(QVariantList runWorkflowLinkFormats READ runWorkflowLinkFormats CONSTANT)
    // The running system's name, where texts name it.
    Q_PROPERTY(QString systemName READ systemName CONSTANT)
    Q_PROPERTY(HotKeyRecorderModel* hotKeyRecorder READ hotKeyRecorder CONSTANT)
    Q_PROPERTY(LaunchAtLoginSwitch* launchAtLogin READ launchAtLogin CONSTANT)
    Q_PROPERTY(MigrationStatusModel* migration READ migration CONSTANT)

public:
    struct Dependencies {
        std::shared_ptr<Platform::UserDefaults> defaults;
        std::shared_ptr<Platform::HotKeyRegistry> hotKeys;
        std::shared_ptr<Platform::LoginItems> loginItems;
        // The login item's file, watched for changes made elsewhere; empty: not watched.
        QString loginItemPath;
        std::shared_ptr<MigrationStatusSource> migration;
        QLocale locale;
        std::function<QDateTime()> now;
    };

    // The keys the page edits; the readers elsewhere use the same ones.
    static inline const QString showWindowOnAppLaunchKey = QStringLiteral("showWindowOnAppLaunch");
    static inline const QString runWorkflowLinkFormatKey = QStringLiteral("runWorkflowLinkFormat");
    // The global hot key that opens the menu-bar menu.
    static inline const QString showWorkflowMenuHotKey = QStringLiteral("showWorkflowMenu");

    explicit SettingsPageModel(Dependencies dependencies, QObject* parent = nullptr);
    ~SettingsPageModel() override;

    // The application's: standard user defaults, the shared hot-key registry, the autostart entry, the
    // shared migration, the system locale and the clock.
    static Dependencies liveDependencies();

    bool showHints() const { return m_showHints.get(); }
    void setShowHints(bool shown) { m_showHints.set(shown); }
    bool showEmptyAppSectionInMenu() const { return m_showEmptyAppSectionInMenu.get(); }
    void setShowEmptyAppSectionInMenu(bool shown) { m_showEmptyAppSectionInMenu.set(shown); }
    bool showEmptyGeneralSectionInMenu() const { return m_showEmptyGeneralSectionInMenu.get(); }
    void setShowEmptyGeneralSectionInMenu(bool shown) { m_showEmptyGeneralSectionInMenu.set(shown); }
    bool showWindowOnAppLaunch() const { return m_showWindowOnAppLaunch.get(); }
    void setShowWindowOnAppLaunch(bool shown) { m_showWindowOnAppLaunch.set(shown); }
    bool useAppleScriptWorkflowRunner() const { return m_useAppleScriptWorkflowRunner.get(); }
    // Linux has no Apple Events: a stored "on" can be switched off, nothing switches it on.
    void setUseAppleScriptWorkflowRunner(bool used);
    // A stored text that names no format reads as "id", the default.
    QString runWorkflowLinkFormat() const;
    // Texts naming no format are refused.
    void setRunWorkflowLinkFormat(const QString& format);
    QVariantList runWorkflowLinkFormats() const;

    QString systemName() const;

    HotKeyRecorderModel* hotKeyRecorder() const { return m_hotKeyRecorder.get(); }
    LaunchAtLoginSwitch* launchAtLogin() const { return m_launchAtLogin.get(); }
    MigrationStatusModel* migration() const { return m_migration.get(); }

signals:
    void showHintsChanged();
    void showEmptyAppSectionInMenuChanged();
    void showEmptyGeneralSectionInMenuChanged();
    void showWindowOnAppLaunchChanged();
    void useAppleScriptWorkflowRunnerChanged();
    void runWorkflowLinkFormatChanged();

private:
    Reducer::SharedSetting<bool> m_showHints;
    Reducer::SharedSetting<bool> m_showEmptyAppSectionInMenu;
    Reducer::SharedSetting<bool> m_showEmptyGeneralSectionInMenu;
    Reducer::SharedSetting<bool> m_showWindowOnAppLaunch;
    Reducer::SharedSetting<bool> m_useAppleScriptWorkflowRunner;
    Reducer::SharedSetting<QString> m_runWorkflowLinkFormat;
    std::unique_ptr<HotKeyRecorderModel> m_hotKeyRecorder;
    std::unique_ptr<LaunchAtLoginSwitch> m_launchAtLogin;
    std::unique_ptr<MigrationStatusModel> m_migration;
};
