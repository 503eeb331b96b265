#pragma once

#include <functional>

#include <QLocale>
#include <QObject>
#include <QString>
#include <QTimeZone>
#include <QtQml/qqmlregistration.h>

#include "Vantry/Vantry/UpdateAvailability.h"
#include "Vantry/VantryUI/UpdateStatusBannerModel.h"
#include "Vantry/VantryUI/VantryUIConfiguration.h"

// The "Software Updates" panel: its title, the status banner and the one button that fits the state
// (none while checking, "Show Update" for an installable release, "Check for Updates" otherwise).
class UpdateCenterModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the host with the availability it shows")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(UpdateStatusBannerModel* banner READ banner CONSTANT)
    // Empty while a check runs: the panel then has no button.
    Q_PROPERTY(QString actionTitle READ actionTitle CONSTANT)

public:
    UpdateCenterModel(UpdateAvailability availability, VantryUIConfiguration configuration,
                      std::function<void()> checkForUpdates, QLocale locale = QLocale(),
                      QTimeZone timeZone = QTimeZone::systemTimeZone(), QObject* parent = nullptr);

    QString title() const;
    UpdateStatusBannerModel* banner() const { return m_banner; }
    QString actionTitle() const;

    // The host's operation itself, once per press.
    Q_INVOKABLE void performAction() const;

private:
    UpdateAvailability m_availability;
    VantryUIConfiguration m_configuration;
    std::function<void()> m_checkForUpdates;
    QLocale m_locale;
    UpdateStatusBannerModel* m_banner;
};
