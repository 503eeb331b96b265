#pragma once

#include <functional>
#include <memory>

#include <QObject>
#include <QString>

#include "Platform/StatusItem/MenuModel.h"

class QMenu;
class QStyle;
class QSystemTrayIcon;

namespace Platform {

// The application's menu-bar extra: an icon in the system tray whose menu is built afresh, from the
// provider's model, each time it opens. isMenuPresented follows the menu opening and closing; setting it
// opens the menu from code, next to the tray icon, or at the mouse pointer when there is no tray host.
// Where Qt draws the menu, a menu taller than the screen scrolls.
class StatusItem : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isMenuPresented READ isMenuPresented WRITE setMenuPresented NOTIFY isMenuPresentedChanged)

public:
    using MenuProvider = std::function<MenuModel()>;

    // Shows the icon at once; title is its tooltip.
    StatusItem(const QString& title, MenuProvider provider, QObject* parent = nullptr);
    ~StatusItem() override;

    bool isMenuPresented() const { return m_isMenuPresented; }
    void setMenuPresented(bool presented);

    QMenu* menu() const { return m_menu.get(); }
    QSystemTrayIcon* trayIcon() const { return m_trayIcon.get(); }

signals:
    void isMenuPresentedChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void menuAboutToShow();
    void menuAboutToHide();
    void popUp();

    MenuProvider m_provider;
    // Outlives the menus that use it.
    std::unique_ptr<QStyle> m_menuStyle;
    std::unique_ptr<QMenu> m_menu;
    // Declared after the menu, so it lets go of the menu before the menu goes.
    std::unique_ptr<QSystemTrayIcon> m_trayIcon;
    bool m_isMenuPresented = false;
};

} // namespace Platform
