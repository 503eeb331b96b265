#pragma once

#include <variant>

#include <QString>

// What the legacy read-marker migration did.
class LegacyChangelogMigrationResult {
public:
    enum class Kind { migrated, nothingToMigrate, alreadyMigrated };

    // A legacy marker was saved in the store and removed from the legacy keys.
    struct Migrated {
        QString checksum;
        bool operator==(const Migrated& other) const = default;
    };
    struct NothingToMigrate {
        bool operator==(const NothingToMigrate& other) const = default;
    };
    // The store held a marker; no legacy key was read.
    struct AlreadyMigrated {
        bool operator==(const AlreadyMigrated& other) const = default;
    };

    LegacyChangelogMigrationResult(Migrated value);
    LegacyChangelogMigrationResult(NothingToMigrate value);
    LegacyChangelogMigrationResult(AlreadyMigrated value);

    static LegacyChangelogMigrationResult migrated(QString checksum);
    static LegacyChangelogMigrationResult nothingToMigrate();
    static LegacyChangelogMigrationResult alreadyMigrated();

    Kind kind() const { return static_cast<Kind>(m_value.index()); }
    template <typename Case>
    const Case* as() const {
        return std::get_if<Case>(&m_value);
    }

    bool operator==(const LegacyChangelogMigrationResult& other) const = default;

private:
    std::variant<Migrated, NothingToMigrate, AlreadyMigrated> m_value;
};
