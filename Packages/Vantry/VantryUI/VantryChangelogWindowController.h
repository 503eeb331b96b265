#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QUrl>

#include "DesktopUI/Qml/WindowFrameSaver.h"
#include "Vantry/VantryUI/ChangelogWindowPresentation.h"

class QQuickView;
class VantryController;

// The "What's New" window, titled with the configured title: built on the first show() that finds loaded
// notes, then kept and shown again, never rebuilt. It takes its size as far as the screen has room (a
// shorter window scrolls its notes), wholly on screen; its frame is kept under "What's New" once it has
// settled. Main thread.
class VantryChangelogWindowController : public QObject {
    Q_OBJECT

public:
    static inline const QString windowIdentifier = QStringLiteral("changelog");
    static inline const QString frameAutosaveName = QStringLiteral("What's New");
    static inline const QString frameKey = QStringLiteral("NSWindow Frame ") + frameAutosaveName;
    static constexpr int contentWidth = 650;
    static constexpr int contentHeight = 600;

    VantryChangelogWindowController(VantryController* vantry, std::optional<QUrl> appIcon,
                                    std::function<void()> onWillShow, std::function<void()> onDidClose,
                                    QObject* parent = nullptr);
    ~VantryChangelogWindowController() override;

    // Does nothing before notes are loaded; a later call tries again.
    void show();
    bool isVisible() const;

    // Where a new window is placed; the primary screen's available area by default.
    void setVisibleScreenFrame(std::function<std::optional<QRect>()> visibleScreenFrame);
    ChangelogWindowPresentation* presentationForTesting() const { return m_presentation; }
    QQuickView* windowForTesting() const { return m_window.get(); }

private:
    bool build();
    // Its size and place again, within the screen with the window manager's frame around it.
    void fitWithFrame();
    std::optional<QRect> savedFrame() const;

    QPointer<ChangelogWindowPresentation> m_presentation;
    QPointer<VantryController> m_vantry;
    std::optional<QUrl> m_appIcon;
    std::function<void()> m_onWillShow;
    std::function<void()> m_onDidClose;
    std::function<std::optional<QRect>()> m_visibleScreenFrame;
    // Written once the window has settled after moves, and at once when it closes.
    WindowFrameSaver m_frameSaver;
    std::unique_ptr<QQuickView> m_window;
    // The window manager's frame around the window, as last fitted with.
    QMargins m_frameMargins;
};
