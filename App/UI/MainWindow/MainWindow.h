#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QMargins>
#include <QObject>
#include <QRect>
#include <QString>

#include "Concurrency/Task.h"
#include "DesktopUI/Qml/WindowFrameSaver.h"
#include "UI/MainWindow/RootViewTab.h"
#include "WorkflowRunner/ShortcutsWorkflowDependencies.h"

class QQuickView;
class RootViewModel;

// The one ordinary window of Quillet: the tabs Home, Settings and About. Built on the first show() or
// prepare() and kept for the process; closing only hides it. Each tab has its own window size, taken whenever
// the tab changes with the window's top edge and horizontal centre kept, as far as the screen has room for it
// and the window manager's frame: a screen too small for a tab gets a shorter window whose page scrolls. Its
// frame is kept in the user defaults under its name once it has settled. Showing it shows the Dock icon;
// closing it applies the Dock-icon rule 0.1 s later. Main thread.
class MainWindow : public QObject {
    Q_OBJECT

public:
    static inline const QString windowIdentifier = QStringLiteral("main");
    static inline const QString windowName = QStringLiteral("Main Window");
    // The user-defaults key of the frame: "x y width height" of the content, top-left origin.
    static inline const QString frameKey = QStringLiteral("NSWindow Frame ") + windowName;
    // Seconds after a close before the Dock-icon rule runs.
    static constexpr double dockIconDelay = 0.1;

    static MainWindow& shared();
    // Drops the shared instance and its window; the next request starts afresh. Tests only.
    static void resetSharedForTesting();
    // The screen area the window keeps within instead of its screen's; none gives the screen's back. Tests
    // only.
    static void setScreenAreaForTesting(std::optional<QRect> area);

    ~MainWindow() override;

    // What the window needs of the running application, given once at start-up before the first show:
    // how the clean-up list finds and opens workflows, and the Dock-icon rule to apply after a close.
    void setWorkflows(ShortcutsWorkflowDependencies workflows);
    void setDockIconRule(std::function<void()> rule);
    // Whether the Home page says that the desktop has no tray host.
    void setTrayHostMissing(bool missing);

    // Builds the window a slice at a time between the main thread's other work, for a caller that can wait
    // for it; ends once it is built or cannot be. show() then has nothing left to build.
    Concurrency::Task<void> prepare();
    // Brings the window forward on the tab (none: the one selected), building it first if needed (what a
    // prepare() left unbuilt is finished at once), and centres it when asked.
    void show(std::optional<RootViewTab> tab = std::nullopt, bool center = false);
    // Built, and shown on screen.
    bool isVisible() const;
    // None until the first show.
    QQuickView* window() const { return m_window.get(); }

    // Closes the application's windows that are exactly 1 x 1 and titled with the application's name:
    // the traces a URL event can leave behind.
    static void closeStrayWindows();

private:
    struct Build;

    explicit MainWindow(QObject* parent);

    void startBuilding();
    void startCreating();
    void finishBuilding();
    void abandonBuilding();
    // Wakes the callers of prepare().
    static void endBuild(const std::shared_ptr<Build>& build);
    // The frame rule: the tab's size, top edge and horizontal centre kept.
    void resizeTo(RootViewTab tab);
    std::optional<QRect> savedFrame() const;
    void closed();

    ShortcutsWorkflowDependencies m_workflows;
    std::function<void()> m_dockIconRule;
    bool m_trayHostMissing = false;
    // The window manager's frame around the window, as last fitted with.
    QMargins m_frameMargins;
    // Written once the window has settled after moves and resizes, and at once when it closes.
    WindowFrameSaver m_frameSaver;
    RootViewModel* m_model = nullptr;
    // The window while its view is still being created.
    std::unique_ptr<Build> m_build;
    std::unique_ptr<QQuickView> m_window;
};
