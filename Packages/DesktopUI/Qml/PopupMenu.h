#pragma once

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// A menu of texts that opens below an item as a window of its own, so long entries and long lists are
// not cut at the edges of a small window, as a Quick Controls menu drawn inside its window is. An empty
// text is a divider. Main thread, in a QApplication.
class PopupMenu : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList entries READ entries WRITE setEntries NOTIFY entriesChanged)
    Q_PROPERTY(bool opened READ isOpened NOTIFY openedChanged)

public:
    using QObject::QObject;
    ~PopupMenu() override;

    QStringList entries() const { return m_entries; }
    void setEntries(const QStringList& entries);
    bool isOpened() const { return m_menu != nullptr; }

    // Opens below the item's bottom-left corner, at least as wide as the item.
    Q_INVOKABLE void open(QQuickItem* below);
    // The open menu; nothing while closed.
    QMenu* menu() const { return m_menu; }

signals:
    void entriesChanged();
    void openedChanged();
    // The index in entries of the chosen text.
    void triggered(int index);

private:
    QStringList m_entries;
    QPointer<QMenu> m_menu;
};
