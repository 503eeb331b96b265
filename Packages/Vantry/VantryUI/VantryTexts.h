#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The views module's texts for its QML views, in the view's own locale:
// VantryTexts.text("changelog.header.version", "Version %1", "note for translators", locale, version).
class VantryTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // A locale of QML (Qt.locale(), a control's locale); an undefined argument inserts nothing.
    Q_INVOKABLE QString text(const QString& key, const QString& defaultText, const QString& translatorComment,
                             const QVariant& locale, const QVariant& argument = QVariant()) const;
    // The label of the button to the full release notes: the host's own text for its key, or with an empty
    // key the module's default label.
    Q_INVOKABLE QString fullReleaseNotesLabel(const QString& consumerKey, const QVariant& locale) const;
};
