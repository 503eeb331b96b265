#include "StatusItem.h"

#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QKeyEvent>
#include <QMenu>
#include <QPixmap>
#include <QScreen>
#include <QStyle>
#include <QSystemTrayIcon>

#include "Platform/StatusItem/MenuRenderer.h"
#include "Platform/StatusItem/MenuShortcuts.h"
#include "Platform/StatusItem/ScrollableMenuStyle.h"
#include "Platform/StatusItem/TrayMenuAnchor.h"

// The icons are compiled into this static library; outside any namespace, as Q_INIT_RESOURCE requires.
static void loadStatusItemResources() {
    Q_INIT_RESOURCE(StatusItemResources);
}

namespace Platform {

namespace {

// Read by the built-in PNG reader alone: QIcon::addFile has Qt load every image-format plugin, and the SVG
// module with them, to probe the files, and a process that only shows the tray would carry them.
QIcon menuBarIcon() {
    loadStatusItemResources();
    QIcon icon;
    for (const int size : {16, 22, 32, 48, 64}) {
        QImageReader reader(QStringLiteral(":/StatusItem/menubarIcon-%1.png").arg(size), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    return icon;
}

} // namespace

StatusItem::StatusItem(const QString& title, MenuProvider provider, QObject* parent)
    : QObject(parent)
    , m_provider(std::move(provider))
    , m_menuStyle(std::make_unique<ScrollableMenuStyle>())
    , m_menu(std::make_unique<QMenu>())
    , m_trayIcon(std::make_unique<QSystemTrayIcon>(menuBarIcon())) {
    m_menu->setStyle(m_menuStyle.get());
    connect(m_menu.get(), &QMenu::aboutToShow, this, &StatusItem::menuAboutToShow);
    connect(m_menu.get(), &QMenu::aboutToHide, this, &StatusItem::menuAboutToHide);
    m_menu->installEventFilter(this);
    m_trayIcon->setToolTip(title);
    m_trayIcon->setContextMenu(m_menu.get());
    // A menu-bar extra opens on a plain click too, not only on the context click the tray gives it.
    connect(m_trayIcon.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger) {
                    setMenuPresented(true);
                }
            });
    m_trayIcon->show();
}

StatusItem::~StatusItem() = default;

void StatusItem::setMenuPresented(bool presented) {
    if (presented == m_menu->isVisible()) {
        return;
    }
    if (presented) {
        popUp();
    } else {
        m_menu->hide();
    }
}

void StatusItem::menuAboutToShow() {
    // Key presses go to whichever of the menus is open, the top one or a submenu; a style is not
    // inherited by child widgets.
    renderMenu(m_provider(), *m_menu, [this](QMenu& submenu) {
        submenu.installEventFilter(this);
        submenu.setStyle(m_menuStyle.get());
    });
    if (!m_isMenuPresented) {
        m_isMenuPresented = true;
        emit isMenuPresentedChanged();
    }
}

void StatusItem::menuAboutToHide() {
    if (m_isMenuPresented) {
        m_isMenuPresented = false;
        emit isMenuPresentedChanged();
    }
}

bool StatusItem::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !qobject_cast<QMenu*>(watched)) {
        return false;
    }
    QAction* command = commandForKeyPress(*m_menu, *static_cast<QKeyEvent*>(event));
    if (!command) {
        return false;
    }
    // As a chosen item does: the menu closes, then the command runs.
    static_cast<QMenu*>(watched)->hide();
    m_menu->hide();
    command->trigger();
    return true;
}

void StatusItem::popUp() {
    QPoint position = QCursor::pos();
    const QRect iconGeometry = m_trayIcon->geometry();
    if (QSystemTrayIcon::isSystemTrayAvailable() && iconGeometry.isValid()) {
        const QScreen* screen = QGuiApplication::screenAt(iconGeometry.center());
        position = trayMenuAnchor(iconGeometry, screen ? screen->geometry() : iconGeometry);
    }
    m_menu->popup(position);
}

} // namespace Platform
