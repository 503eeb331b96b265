#pragma once

#include <memory>
#include <utility>

#include <QString>
#include <QVariant>

#include "Platform/UserDefaults/UserDefaults.h"
#include "Platform/UserDefaults/UserDefaultsReading.h"
#include "Reducer/PersistedSetting.h"

namespace Reducer {

// A persisted setting seen as a C++ value: read by the user-defaults reading rules (a stored "YES"
// is true, a stored text "3" is 3), the default when the key holds nothing. object() is what QML binds.
template <class T>
class SharedSetting {
public:
    SharedSetting(QString key, T defaultValue,
                  std::shared_ptr<Platform::UserDefaults> defaults = Platform::UserDefaults::standard())
        : m_default(defaultValue)
        , m_setting(std::make_unique<PersistedSetting>(
              std::move(key), QVariant::fromValue(std::move(defaultValue)), std::move(defaults))) {}

    T get() const {
        const auto stored = m_setting->defaults().objectForKey(m_setting->key());
        if (!stored) {
            return m_default;
        }
        namespace Reading = Platform::UserDefaultsReading;
        if constexpr (std::is_same_v<T, bool>) {
            return Reading::toBool(stored);
        } else if constexpr (std::is_integral_v<T>) {
            return static_cast<T>(Reading::toInteger(stored));
        } else if constexpr (std::is_floating_point_v<T>) {
            return static_cast<T>(Reading::toDouble(stored));
        } else if constexpr (std::is_same_v<T, QString>) {
            return Reading::toText(stored).value_or(m_default);
        } else {
            return stored->template canConvert<T>() ? stored->template value<T>() : m_default;
        }
    }
    void set(const T& value) { m_setting->setValue(QVariant::fromValue(value)); }

    PersistedSetting* object() const { return m_setting.get(); }

private:
    T m_default;
    std::unique_ptr<PersistedSetting> m_setting;
};

} // namespace Reducer
