#pragma once

#include <QObject>

#include "UI/MainWindow/SettingsTab/MigrationStatusSnapshot.h"

// The migration as the card sees it: its current state, a signal after each change and the one thing the
// card may ask of it, a forced re-run. Main thread.
class MigrationStatusSource : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual MigrationStatusSnapshot snapshot() const = 0;
    // Starts a forced run; its outcome shows through the state, never as an answer.
    virtual void rerun() = 0;

signals:
    void changed();
};
