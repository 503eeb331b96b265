/*
 * Holds four texts without setters. The accessors return references into the object, valid only
 * while it lives, and equality compares all four, so a different build version alone makes two
 * identities unequal.
 */
#pragma once

#include <QString>

// Who the application is, as it describes itself to the service.
class AppIdentity {
public:
    AppIdentity(QString name, QString bundleIdentifier, QString displayVersion, QString buildVersion);

    const QString& name() const { return m_name; }
    const QString& bundleIdentifier() const { return m_bundleIdentifier; }
    const QString& displayVersion() const { return m_displayVersion; }
    const QString& buildVersion() const { return m_buildVersion; }

    bool operator==(const AppIdentity& other) const = default;

private:
    QString m_name;
    QString m_bundleIdentifier;
    QString m_displayVersion;
    QString m_buildVersion;
};
