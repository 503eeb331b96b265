/*
 * Turns a list of dates into one variant array in user defaults and back, taking the array as a
 * whole or not at all. A key holds just its text and its store, without a cache, so load() sees
 * whatever was last written there, by this key or another.
 */
#include "DateArrayUserDefaultsKey.h"

#include <QHash>
#include <QVariantList>

#include "Platform/UserDefaults/UserDefaults.h"

DateArrayUserDefaultsKey::DateArrayUserDefaultsKey(QString key, std::shared_ptr<Platform::UserDefaults> store)
    : m_key(std::move(key))
    , m_store(store ? std::move(store) : Platform::UserDefaults::standard()) {}

DateArrayUserDefaultsKey DateArrayUserDefaultsKey::migrationHistory() {
    return DateArrayUserDefaultsKey(QStringLiteral("migrationHistory"));
}

DateArrayUserDefaultsKey::ID DateArrayUserDefaultsKey::id() const {
    // The ID does not own the store: its pointer serves as identity and says nothing once the
    // store is gone.
    return ID{m_key, m_store.get()};
}

std::optional<QList<QDateTime>> DateArrayUserDefaultsKey::load() const {
    const auto stored = m_store->arrayForKey(m_key);
    if (!stored) {
        return std::nullopt;
    }
    QList<QDateTime> dates;
    dates.reserve(stored->size());
    for (const QVariant& element : *stored) {
        // The exact type is tested because toDateTime() also converts ISO text, which would let
        // the string "2025-03-05" through as a date.
        if (element.typeId() != QMetaType::QDateTime) {
            return std::nullopt;
        }
        dates.append(element.toDateTime());
    }
    return dates;
}

void DateArrayUserDefaultsKey::save(const QList<QDateTime>& dates) const {
    QVariantList array;
    array.reserve(dates.size());
    for (const QDateTime& date : dates) {
        array.append(date);
    }
    m_store->set(array, m_key);
}

size_t qHash(const DateArrayUserDefaultsKey::ID& id, size_t seed) {
    return qHashMulti(seed, id.key, id.store);
}
