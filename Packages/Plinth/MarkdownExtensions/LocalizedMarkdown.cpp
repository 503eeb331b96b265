#include "LocalizedMarkdown.h"

#include <QCoreApplication>
#include <QQmlEngine>

LocalizedMarkdown::LocalizedMarkdown(QObject* parent)
    : QObject(parent) {}

MarkdownTheme* LocalizedMarkdown::theme() {
    // Owned by the application object; static initialisation builds it once for all threads.
    static MarkdownTheme* const shared = MarkdownTheme::createLocalized(QCoreApplication::instance());
    return shared;
}

MarkdownTheme* LocalizedMarkdown::baseTheme() {
    static MarkdownTheme* const shared = MarkdownTheme::createBase(QCoreApplication::instance());
    return shared;
}

LocalizedMarkdown* LocalizedMarkdown::create(QQmlEngine* qmlEngine, QJSEngine* /*jsEngine*/) {
    // The themes outlive every engine, so QML must not take them over.
    QQmlEngine::setObjectOwnership(theme(), QQmlEngine::CppOwnership);
    QQmlEngine::setObjectOwnership(baseTheme(), QQmlEngine::CppOwnership);
    return new LocalizedMarkdown(qmlEngine);
}
