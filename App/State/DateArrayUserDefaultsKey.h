#pragma once

#include <memory>
#include <optional>

#include <QDateTime>
#include <QList>
#include <QString>

namespace Platform {
class UserDefaults;
}

// A list of dates kept in user defaults under one key, as a property-list array of dates. Holders of
// keys with the same ID share one value. Property-list dates keep whole seconds.
class DateArrayUserDefaultsKey {
public:
    // The identity of the shared value: the key text and which user-defaults object holds it.
    struct ID {
        QString key;
        const Platform::UserDefaults* store = nullptr;

        bool operator==(const ID& other) const = default;
    };

    // Without a store, the application's standard user defaults as they are now.
    explicit DateArrayUserDefaultsKey(QString key, std::shared_ptr<Platform::UserDefaults> store = nullptr);

    // The dates of completed legacy-Tagger migrations, "migrationHistory" in the standard user defaults;
    // its value defaults to the empty list.
    static DateArrayUserDefaultsKey migrationHistory();

    const QString& key() const { return m_key; }
    ID id() const;

    // The stored list; none when nothing is stored, the value is no array, or any element is no date (the
    // stored value is then left as it is).
    std::optional<QList<QDateTime>> load() const;
    // Replaces what is stored with the list (an empty list stores an empty array).
    void save(const QList<QDateTime>& dates) const;

private:
    QString m_key;
    std::shared_ptr<Platform::UserDefaults> m_store;
};

size_t qHash(const DateArrayUserDefaultsKey::ID& id, size_t seed = 0);
