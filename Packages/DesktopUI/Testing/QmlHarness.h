#pragma once

#include <memory>

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QVariantMap>

class QQmlEngine;
class QQuickItem;
class QQuickWindow;

// Builds a view from its QML module in a window of its own, with the properties a test gives, lets it lay
// out, and finds its items by objectName. Works offscreen (QT_QPA_PLATFORM=offscreen). Main thread.
class QmlHarness {
public:
    explicit QmlHarness(QSize windowSize = QSize(480, 360));
    ~QmlHarness();

    QmlHarness(const QmlHarness&) = delete;
    QmlHarness& operator=(const QmlHarness&) = delete;

    // "import <module>; <type> {}" with the initial properties, filling the window's width. Returns
    // nullptr when the component does not load; errors() says why.
    QQuickItem* load(const QString& module, const QString& type, const QVariantMap& properties = {});
    // A small QML document of the test's own, for views placed inside other items.
    QQuickItem* loadQml(const QByteArray& qml, const QVariantMap& properties = {});

    QString errors() const;
    QQmlEngine& engine();
    QQuickWindow& window();
    QQuickItem* root() const;

    // Runs pending bindings, layouts and polishing, as showing a frame would.
    void settle();
    QImage grab();
    void click(QQuickItem* item);

    QQuickItem* find(const QString& objectName) const;
    QList<QQuickItem*> findAll(const QString& objectName) const;
    // Every item below the root (the root included) whose class inherits the given one.
    QList<QQuickItem*> findAllInheriting(const char* className) const;
    // The first item at or below an item of any window, such as a window the code under test made itself.
    static QQuickItem* findBelow(QQuickItem* root, const QString& objectName);

private:
    struct Private;
    std::unique_ptr<Private> m_d;
};
