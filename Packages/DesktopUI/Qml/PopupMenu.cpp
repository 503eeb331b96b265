/*
 * Each opening builds a fresh menu from the entries, which deletes itself on closing; the guarded
 * pointer to it is the open state.
 */
#include "PopupMenu.h"

#include <QMenu>
#include <QQuickItem>

PopupMenu::~PopupMenu() {
    // Null unless a menu is still open, and deleting null does nothing.
    delete m_menu.data();
}

void PopupMenu::setEntries(const QStringList& entries) {
    if (entries != m_entries) {
        m_entries = entries;
        emit entriesChanged();
    }
}

void PopupMenu::open(QQuickItem* below) {
    if (!below || m_menu) {
        return;
    }
    auto* menu = new QMenu;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Dividers count in the index: with "A", "", "B", choosing B emits 2.
    for (int index = 0; index < m_entries.size(); ++index) {
        if (m_entries[index].isEmpty()) {
            menu->addSeparator();
        } else {
            // The text is shown as it is: an ampersand in an application's name is no mnemonic.
            QAction* action = menu->addAction(QString(m_entries[index]).replace(u'&', QStringLiteral("&&")));
            connect(action, &QAction::triggered, this, [this, index] { emit triggered(index); });
        }
    }
    menu->setMinimumWidth(qRound(below->width()));
    // Guarded pointers are cleared before destroyed is emitted, so listeners already read opened
    // as false.
    connect(menu, &QObject::destroyed, this, &PopupMenu::openedChanged);
    m_menu = menu;
    emit openedChanged();
    menu->popup(below->mapToGlobal(QPointF(0, below->height())).toPoint());
}
