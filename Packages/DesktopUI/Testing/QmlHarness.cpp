/*
 * Hosts QML under test in a QQuickWindow with its own prepared engine. load() wraps a type in a
 * small document and passes it to loadQml(), which replaces the previous root, shows the window
 * and settles the layout. The finders walk the item tree, and click() and grab() act on the
 * window. Loading again destroys the earlier root, so item pointers into it must not be kept.
 */
#include "QmlHarness.h"

#include <functional>

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "DesktopUI/Qml/ViewEngine.h"

namespace {

void collect(QQuickItem* item, const std::function<bool(QQuickItem*)>& matches, QList<QQuickItem*>& found) {
    if (item == nullptr) {
        return;
    }
    if (matches(item)) {
        found.append(item);
    }
    for (QQuickItem* child : item->childItems()) {
        collect(child, matches, found);
    }
}

} // namespace

struct QmlHarness::Private {
    // Members are destroyed in reverse order, so the root goes before the window that shows it and
    // the engine that made it.
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;
    QString errors;
};

QmlHarness::QmlHarness(QSize windowSize)
    : m_d(std::make_unique<Private>()) {
    ViewEngine::prepare(m_d->engine);
    m_d->window.resize(windowSize);
}

QmlHarness::~QmlHarness() {
    m_d->root.reset();
}

QQuickItem* QmlHarness::load(const QString& module, const QString& type, const QVariantMap& properties) {
    // For example, QtQuick and Item give "import QtQuick", then "Item {}" on the next line.
    const QString document = QStringLiteral("import %1\n%2 {}\n").arg(module, type);
    return loadQml(document.toUtf8(), properties);
}

QQuickItem* QmlHarness::loadQml(const QByteArray& qml, const QVariantMap& properties) {
    m_d->root.reset();
    QQmlComponent component(&m_d->engine);
    // The URL is not loaded here; it is the base for relative references and appears in error
    // messages.
    component.setData(qml, QUrl(QStringLiteral("qrc:/QmlHarness/View.qml")));
    QObject* created = component.createWithInitialProperties(properties);
    m_d->errors = component.errorString();
    auto* item = qobject_cast<QQuickItem*>(created);
    // The cast also gives null for a root that is no item, such as a Window; that object is
    // deleted here, since nothing else owns it.
    if (item == nullptr) {
        delete created;
        return nullptr;
    }
    m_d->root.reset(item);
    // This sets only the visual parent; m_d->root keeps ownership.
    item->setParentItem(m_d->window.contentItem());
    if (item->width() <= 0) {
        item->setWidth(m_d->window.width());
    }
    m_d->window.show();
    settle();
    return item;
}

QString QmlHarness::errors() const {
    return m_d->errors;
}

QQmlEngine& QmlHarness::engine() {
    return m_d->engine;
}

QQuickWindow& QmlHarness::window() {
    return m_d->window;
}

QQuickItem* QmlHarness::root() const {
    return m_d->root.get();
}

void QmlHarness::settle() {
    QCoreApplication::processEvents();
    // Grabbing a frame polishes every item and syncs the scene, so layouts are final afterwards.
    if (m_d->window.isVisible()) {
        m_d->window.grabWindow();
    }
    // Handles events that the grab itself has queued.
    QCoreApplication::processEvents();
}

QImage QmlHarness::grab() {
    settle();
    return m_d->window.grabWindow();
}

void QmlHarness::click(QQuickItem* item) {
    // mouseClick() takes window coordinates: an unscaled 100x40 item at (20, 10) in the scene is
    // clicked at (70, 30).
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(&m_d->window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    settle();
}

QQuickItem* QmlHarness::find(const QString& objectName) const {
    return findBelow(m_d->root.get(), objectName);
}

QList<QQuickItem*> QmlHarness::findAll(const QString& objectName) const {
    QList<QQuickItem*> found;
    collect(
        m_d->root.get(), [&](QQuickItem* item) { return item->objectName() == objectName; }, found);
    return found;
}

QQuickItem* QmlHarness::findBelow(QQuickItem* root, const QString& objectName) {
    QList<QQuickItem*> found;
    collect(
        root, [&](QQuickItem* item) { return item->objectName() == objectName; }, found);
    // Items are collected parent first, so the root itself wins over a descendant of the same
    // name.
    return found.isEmpty() ? nullptr : found.first();
}

QList<QQuickItem*> QmlHarness::findAllInheriting(const char* className) const {
    QList<QQuickItem*> found;
    collect(
        m_d->root.get(), [&](QQuickItem* item) { return item->inherits(className); }, found);
    return found;
}
