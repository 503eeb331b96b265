#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "Plinth/MarkdownExtensions/MarkdownTheme.h"

class QJSEngine;
class QQmlEngine;

// LocalizedMarkdown.theme: the one look of the Markdown texts kept in the localization tables, built on
// first use and shared; window roots hand it to their Markdown views. LocalizedMarkdown.baseTheme is
// the renderer's own look, for views no theme was given to.
class LocalizedMarkdown : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(MarkdownTheme* theme READ theme CONSTANT)
    Q_PROPERTY(MarkdownTheme* baseTheme READ baseTheme CONSTANT)

public:
    static MarkdownTheme* theme();
    static MarkdownTheme* baseTheme();

    static LocalizedMarkdown* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);

private:
    explicit LocalizedMarkdown(QObject* parent);
};
