// Times the menu-bar item's menu from the input that opens it to the menu painted on screen, by the hot key
// and by a click on the tray icon, each against a plain Qt menu of as many items opened the same way, in
// alternate runs, for 20 to 5,000 workflows of the application in front: the hot key against the plain menu
// popped up at the same place, the tray click against the plain menu of a plain Qt tray icon in the same
// tray, whose click takes the tray host's path as ours does. Budget: at most 1.3× the plain menu.
// Needs a display with a tray host; tray_menu_vs_plain_menu.sh runs it on Xvfb with trayer.
// Usage: quillet_tray_click_benchmark [runs]   Exits 1 over budget, 2 when the set-up fails.
#include <cstdio>
#include <cstdlib>

#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

#include "Platform/HotKeys/HotKeyRegistry.h"
#include "Platform/HotKeys/Testing/XTestKeyboard.h"
#include "Platform/StatusItem/StatusItem.h"
#include "Platform/UserDefaults/UserDefaults.h"
#include "bench/BenchmarkSupport.h"

using namespace Platform;

namespace {

constexpr int menuSizes[] = {20, 200, 1000, 5000};
constexpr double budget = 1.3;

QString workflowTitle(int index) {
    return QStringLiteral("Resize and convert images %1").arg(index, 4, 10, QLatin1Char('0'));
}

// The menu as the application builds it for the application in front: a section of its workflows, then the
// commands.
MenuModel workflowMenu(int workflows) {
    std::vector<MenuItem> items;
    for (int index = 0; index < workflows; ++index) {
        items.push_back({MenuCommand{.title = workflowTitle(index), .action = [] {}}});
    }
    return {{MenuSection{QStringLiteral("Text Editor"), std::move(items)}},
            {MenuSeparator{}},
            {MenuCommand{.title = QStringLiteral("Settings…"), .action = [] {}}},
            {MenuCommand{.title = QStringLiteral("Quit Quillet"),
                         .action = [] {},
                         .keyEquivalent = KeyEquivalent{QLatin1Char('q')}}}};
}

// The reference: a plain menu of as many items, filled as it opens.
void fillPlainMenu(QMenu& menu, int workflows) {
    menu.clear();
    menu.addAction(QStringLiteral("Text Editor"))->setEnabled(false);
    for (int index = 0; index < workflows; ++index) {
        menu.addAction(workflowTitle(index));
    }
    menu.addSeparator();
    menu.addAction(QStringLiteral("Settings…"));
    menu.addAction(QStringLiteral("Quit Quillet"));
}

// The time from start() to the end of the menu's first paint after it.
class PaintClock : public QObject {
public:
    void watch(QMenu* menu) { menu->installEventFilter(this); }
    void start() {
        m_painted = -1;
        m_closedUnpainted = false;
        m_timer.start();
    }
    // Waits for the paint; -1 when the menu closed before it or none came within 10 s.
    qint64 waitForPaint() {
        const QDeadlineTimer deadline(10000);
        while (m_painted < 0 && !m_closedUnpainted && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        return m_painted;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide && m_timer.isValid() && m_painted < 0) {
            m_closedUnpainted = true;
        }
        if (event->type() == QEvent::Paint && m_timer.isValid() && m_painted < 0) {
            // Read once the paint is over.
            QTimer::singleShot(0, this, [this] {
                if (m_painted < 0) {
                    m_painted = m_timer.nsecsElapsed();
                }
            });
        }
        return false;
    }

private:
    QElapsedTimer m_timer;
    qint64 m_painted = -1;
    bool m_closedUnpainted = false;
};

// Clicks the first mouse button at a point of the screen through XTest, as a user would.
class XTestMouse {
public:
    XTestMouse()
        : m_connection(xcb_connect(nullptr, nullptr)) {
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }
    ~XTestMouse() { xcb_disconnect(m_connection); }

    // Presses the first button at the point; the release follows with release().
    void press(QPoint point) {
        xcb_test_fake_input(m_connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_root,
                            static_cast<int16_t>(point.x()), static_cast<int16_t>(point.y()), 0);
        xcb_test_fake_input(m_connection, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, m_root, 0, 0, 0);
        xcb_flush(m_connection);
    }
    void release() {
        xcb_test_fake_input(m_connection, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, m_root, 0, 0, 0);
        xcb_flush(m_connection);
    }
    // Moves the pointer out of the way, round trip included.
    void moveTo(QPoint point) {
        xcb_test_fake_input(m_connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_root,
                            static_cast<int16_t>(point.x()), static_cast<int16_t>(point.y()), 0);
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_root = 0;
};

void waitFor(int milliseconds) {
    QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

void closeMenu(QMenu& menu) {
    menu.hide();
    const QDeadlineTimer deadline(2000);
    while ((menu.isVisible() || QApplication::activePopupWidget()) && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // Let the closing settle before the next run: the menu lets go of the keyboard the hot key needs.
    waitFor(100);
}

int fail(const char* what) {
    std::fprintf(stderr, "tray menu benchmark: %s\n", what);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const int runs = argc > 1 ? std::atoi(argv[1]) : 15;
    const HotKeyBinding ctrlAltSpace{Qt::Key_Space, Qt::ControlModifier | Qt::AltModifier};
    UserDefaults::standard()->set(ctrlAltSpace.defaultsValue(),
                                  QStringLiteral("KeyboardShortcuts_showWorkflowMenu"));
    Testing::XTestKeyboard keyboard;
    XTestMouse mouse;
    if (!keyboard.isConnected()) {
        return fail("no X display");
    }

    int workflows = 0;
    StatusItem item(QStringLiteral("Quillet"), [&workflows] { return workflowMenu(workflows); });
    // A second reference for the click: a plain Qt tray icon in the same tray whose click pops the plain
    // menu, so that the tray host's share of a click is in both.
    QSystemTrayIcon plainIcon(item.trayIcon()->icon());
    plainIcon.show();
    HotKeyRegistry::shared()->onKeyUp(QStringLiteral("showWorkflowMenu"),
                                      [&item] { item.setMenuPresented(true); });
    const QDeadlineTimer trayDeadline(10000);
    while ((!QSystemTrayIcon::isSystemTrayAvailable() || !item.trayIcon()->geometry().isValid() ||
            item.trayIcon()->geometry().width() <= 1 || !plainIcon.geometry().isValid() ||
            plainIcon.geometry().width() <= 1) &&
           !trayDeadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    if (!QSystemTrayIcon::isSystemTrayAvailable() || !item.trayIcon()->geometry().isValid() ||
        !plainIcon.geometry().isValid()) {
        return fail("no tray host shows the icon");
    }
    // Docking takes a few turns after the tray answered; the icon is clicked where it ended up.
    QDeadlineTimer dock(1000);
    while (!dock.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    const QPoint iconCenter = item.trayIcon()->geometry().center();
    const QPoint plainIconCenter = plainIcon.geometry().center();
    const QPoint away(20, 400);

    QMenu plainMenu;
    QObject::connect(&plainMenu, &QMenu::aboutToShow, &plainMenu,
                     [&plainMenu, &workflows] { fillPlainMenu(plainMenu, workflows); });
    QObject::connect(&plainIcon, &QSystemTrayIcon::activated, &plainMenu,
                     [&plainMenu, &plainIcon](QSystemTrayIcon::ActivationReason reason) {
                         if (reason == QSystemTrayIcon::Trigger) {
                             plainMenu.popup(plainIcon.geometry().bottomLeft() + QPoint(0, 1));
                         }
                     });
    PaintClock clock;
    clock.watch(item.menu());
    clock.watch(&plainMenu);

    bool withinBudget = true;
    for (const int size : menuSizes) {
        workflows = size;
        std::vector<qint64> hotKey;
        std::vector<qint64> click;
        std::vector<qint64> plain;
        std::vector<qint64> plainClick;
        int missed = 0;
        // The first complete run warms up and is not counted. A simulated input can race the menu it opens
        // (a modifier's release, a late pointer event) and close it before it is painted; such a run is
        // told and made again, three times the runs at most.
        bool warm = false;
        for (int attempt = 0; static_cast<int>(plain.size()) < runs && attempt < 3 * runs + 1; ++attempt) {
            mouse.moveTo(away);
            clock.start();
            keyboard.type({XK_Control_L, XK_Alt_L, XK_space});
            const qint64 byHotKey = clock.waitForPaint();
            closeMenu(*item.menu());

            // A hand's click lasts longer than the menu takes to show: the release comes once it is painted.
            // A second press within the double-click interval would be a double click, which opens nothing.
            waitFor(QApplication::doubleClickInterval() + 50);
            clock.start();
            mouse.press(iconCenter);
            const qint64 byClick = clock.waitForPaint();
            mouse.release();
            waitFor(30);
            closeMenu(*item.menu());

            mouse.moveTo(away);
            clock.start();
            plainMenu.popup(away);
            const qint64 byPlainMenu = clock.waitForPaint();
            closeMenu(plainMenu);

            waitFor(QApplication::doubleClickInterval() + 50);
            clock.start();
            mouse.press(plainIconCenter);
            const qint64 byPlainClick = clock.waitForPaint();
            mouse.release();
            waitFor(30);
            closeMenu(plainMenu);
            if (byHotKey < 0 || byClick < 0 || byPlainMenu < 0 || byPlainClick < 0) {
                // On a loaded machine an input can be lost; the run is told and not counted.
                std::fprintf(stderr, "%d workflows, attempt %d: %s showed no menu\n", size, attempt,
                             byHotKey < 0      ? "the hot key"
                             : byClick < 0     ? "the tray click"
                             : byPlainMenu < 0 ? "the plain menu"
                                               : "the plain tray icon's click");
                ++missed;
                continue;
            }
            if (warm) {
                hotKey.push_back(byHotKey);
                click.push_back(byClick);
                plain.push_back(byPlainMenu);
                plainClick.push_back(byPlainClick);
            }
            warm = true;
        }
        if (plain.empty()) {
            return fail("no run showed every menu");
        }
        const double plainMs = BenchmarkSupport::median(plain) / 1e6;
        const double hotKeyMs = BenchmarkSupport::median(hotKey) / 1e6;
        const double clickMs = BenchmarkSupport::median(click) / 1e6;
        const double plainClickMs = BenchmarkSupport::median(plainClick) / 1e6;
        const bool within = hotKeyMs <= budget * plainMs && clickMs <= budget * plainClickMs;
        withinBudget = withinBudget && within;
        std::printf(
            "%5d workflows: hot key %.1f ms against a plain Qt menu's %.1f ms (%.2f×), tray click %.1f ms "
            "against a plain Qt tray icon's %.1f ms (%.2f×) (medians of %d alternate runs, %d made again; "
            "budget %.1f×) %s\n",
            size, hotKeyMs, plainMs, hotKeyMs / plainMs, clickMs, plainClickMs, clickMs / plainClickMs,
            static_cast<int>(plain.size()), missed, budget, within ? "within budget" : "OVER BUDGET");
        std::fflush(stdout);
    }
    HotKeyRegistry::resetSharedForTesting();
    return withinBudget ? 0 : 1;
}
