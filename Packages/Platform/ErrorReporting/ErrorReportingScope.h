#pragma once

#include <QMap>
#include <QString>
#include <QVariantMap>

namespace Platform::ErrorReporting {

// What every following event carries besides its own content: named context entries.
class Scope {
public:
    // Sets the entry, replacing an earlier one of the same name (an empty map replaces it too).
    void setContext(const QString& key, const QVariantMap& value);

    const QMap<QString, QVariantMap>& contexts() const { return m_contexts; }

private:
    QMap<QString, QVariantMap> m_contexts;
};

} // namespace Platform::ErrorReporting
