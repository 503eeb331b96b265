#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QObject>
#include <QUrl>

#include "Concurrency/Task.h"
#include "Vantry/Vantry/LaunchContext.h"
#include "Vantry/Vantry/VantryConfiguration.h"
#include "Vantry/Vantry/VantryController.h"
#include "Vantry/Vantry/VantryEvent.h"
#include "Vantry/VantryUI/VantryChangelogWindowController.h"
#include "Vantry/VantryUI/VantryUIConfiguration.h"

class ChangelogStore;
class UpdateService;

namespace Platform {
class UserDefaults;
}

// The application's glue to the release-notes and update service: the controller, the update back end,
// the "What's New" window, the replacement of an old read marker, and the Dock-icon rule across the main
// window and "What's New". One for the process; main thread.
class QuilletVantry : public QObject {
    Q_OBJECT

public:
    // The value older releases left under "changelog": it stands for the notes the bundle carries.
    static inline const QString legacyChangelogChecksum = QStringLiteral("b8397b56");
    static inline const QString changelogKey = QStringLiteral("changelog");

    struct Environment {
        VantryConfiguration configuration;
        std::shared_ptr<UpdateService> updateService;
        std::shared_ptr<ChangelogStore> changelogStore;
        std::shared_ptr<Platform::UserDefaults> defaults;
        std::optional<QUrl> appIcon;
        // Read by the Dock-icon rule; the main window is not built by this glue.
        std::function<bool()> isMainWindowVisible;
    };

    explicit QuilletVantry(Environment environment, QObject* parent = nullptr);
    ~QuilletVantry() override;

    // Created on first use over the running application's bundle, settings and updater.
    static QuilletVantry& shared();
    // The shared instance when it exists, without creating it.
    static QuilletVantry* existing();
    static void resetSharedForTesting();
    // Where the main window's visibility comes from; the shell sets it before anything reads it.
    static void setMainWindowVisibility(std::function<bool()> isMainWindowVisible);

    // The notes in the bundle, or nothing when it has none.
    static std::optional<QUrl> changelogResourceURL();
    static VantryConfiguration makeConfiguration();

    VantryController& controller() { return *m_controller; }
    VantryChangelogWindowController& changelogWindowController() { return *m_changelogWindowController; }
    bool didStart() const { return m_didStart; }
    // The update section's configuration, built anew at each read.
    VantryUIConfiguration uiConfiguration();

    // Once: the old marker is replaced, the events are followed, then the controller starts.
    Concurrency::Task<void> start(LaunchContext launchContext);
    // The Dock icon shows while the main window or "What's New" is visible.
    void updateDockIconVisibility() const;

signals:
    void didStartChanged();

private:
    // Throws ErrorException when the notes cannot be read; nothing is written then.
    void migrateLegacyChangelogChecksum() const;
    void startEventTask();
    void handle(const VantryEvent& event);
    static Concurrency::Task<void> consumeEvents(QPointer<QuilletVantry> glue,
                                                 Concurrency::AsyncStream<VantryEvent> events);

    std::shared_ptr<Platform::UserDefaults> m_defaults;
    std::optional<QUrl> m_appIcon;
    std::function<bool()> m_isMainWindowVisible;
    std::unique_ptr<VantryController> m_controller;
    std::unique_ptr<VantryChangelogWindowController> m_changelogWindowController;
    bool m_didStart = false;
    std::optional<Concurrency::Task<void>> m_eventTask;
};
