// The reference for a start to the menu-bar item: the least a Qt Widgets program does to show a tray icon
// with a menu. Logs "Menu-bar item ready" as quillet does, once the icon is shown, then idles.
// Usage: quillet_minimal_tray_program
#include <QApplication>
#include <QMenu>
#include <QPixmap>
#include <QSystemTrayIcon>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QMenu menu;
    menu.addAction(QStringLiteral("Quit"), &application, &QApplication::quit);
    QPixmap pixmap(22, 22);
    pixmap.fill(Qt::darkGray);
    QSystemTrayIcon icon{QIcon(pixmap)};
    icon.setToolTip(QStringLiteral("Reference"));
    icon.setContextMenu(&menu);
    icon.show();
    qInfo("Menu-bar item ready");
    return QApplication::exec();
}
