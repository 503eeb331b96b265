#pragma once

#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QTimeZone>
#include <QtQml/qqmlregistration.h>

#include "Vantry/Vantry/UpdateAvailability.h"
#include "Vantry/VantryUI/VantryUIConfiguration.h"

// What the update status banner shows for one availability, with its texts in the view's locale and the
// last-check time in the view's time zone. The banner only hands an installable update to the host.
class UpdateStatusBannerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the host with the availability it shows")
    // "checking", "upToDate", "installable", "failed", "disabled" or "unknown".
    Q_PROPERTY(QString state READ state CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)
    // A system symbol name; empty for the checking and installable states.
    Q_PROPERTY(QString symbolName READ symbolName CONSTANT)
    Q_PROPERTY(QString installButtonTitle READ installButtonTitle CONSTANT)

public:
    UpdateStatusBannerModel(UpdateAvailability availability, VantryUIConfiguration configuration,
                            QLocale locale = QLocale(), QTimeZone timeZone = QTimeZone::systemTimeZone(),
                            QObject* parent = nullptr);

    static QString stateName(UpdateAvailability::Kind kind);
    static QString failureMessage(UpdateCheckFailure failure, const QLocale& locale);
    // The time of day only, in the locale's short form and the given time zone.
    static QString lastCheckTime(const QDateTime& lastCheckedAt, const QLocale& locale,
                                 const QTimeZone& timeZone);

    QString state() const { return stateName(m_availability.kind()); }
    QString message() const;
    QString symbolName() const;
    QString installButtonTitle() const;

    // Runs the host's showUpdate once per press; only an installable availability has the button.
    Q_INVOKABLE void install() const;

private:
    UpdateAvailability m_availability;
    VantryUIConfiguration m_configuration;
    QLocale m_locale;
    QTimeZone m_timeZone;
};
