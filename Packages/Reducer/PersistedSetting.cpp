/*
 * Caches one user default and signals when it changes. Writes go to the store only; the cache
 * follows through the observation, so outside changes take the same path.
 */
#include "PersistedSetting.h"

#include <utility>

#include "Platform/UserDefaults/UserDefaults.h"

namespace Reducer {

PersistedSetting::PersistedSetting(QString key, QVariant defaultValue,
                                   std::shared_ptr<Platform::UserDefaults> defaults, QObject* parent)
    : QObject(parent)
    , m_key(std::move(key))
    , m_default(std::move(defaultValue))
    , m_defaults(std::move(defaults))
    , m_value(read()) {
    m_defaults->observe(m_key, this, [this] { reload(); });
}

PersistedSetting::~PersistedSetting() = default;

void PersistedSetting::setValue(const QVariant& value) {
    // The observation brings the written value back into this setting.
    m_defaults->set(value, m_key);
}

// An absent key reads as the default.
QVariant PersistedSetting::read() const {
    return m_defaults->objectForKey(m_key).value_or(m_default);
}

void PersistedSetting::reload() {
    QVariant current = read();
    // Writing an equal value, or removing a key that held the default, emits nothing.
    if (current == m_value) {
        return;
    }
    m_value = std::move(current);
    emit valueChanged();
}

} // namespace Reducer
