#pragma once

#include "UI/MainWindow/SettingsTab/MigrationStatusSource.h"

// A migration that is whatever it is told to be and only counts the re-runs asked of it: the card's
// previews and tests.
class StaticMigrationStatusSource final : public MigrationStatusSource {
    Q_OBJECT

public:
    explicit StaticMigrationStatusSource(MigrationStatusSnapshot snapshot = {}, QObject* parent = nullptr);

    MigrationStatusSnapshot snapshot() const override { return m_snapshot; }
    void rerun() override { ++m_reruns; }

    void setSnapshot(MigrationStatusSnapshot snapshot);
    int reruns() const { return m_reruns; }

private:
    MigrationStatusSnapshot m_snapshot;
    int m_reruns = 0;
};
