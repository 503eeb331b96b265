#pragma once

#include "UI/MainWindow/SettingsTab/MigrationStatusSource.h"

// The application's migration object, shared for the process, so the card shows a run the launch or a new
// folder grant started just as one it started itself.
class LiveMigrationStatusSource final : public MigrationStatusSource {
    Q_OBJECT

public:
    explicit LiveMigrationStatusSource(QObject* parent = nullptr);

    MigrationStatusSnapshot snapshot() const override;
    void rerun() override;
};
