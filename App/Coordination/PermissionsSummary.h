#pragma once

#include <QObject>
#include <QPointer>

#include "Concurrency/RearmingObservation.h"
#include "Concurrency/Task.h"

class AutomationPermissions;
class ShortcutsFolderAccess;
class ShortcutsInspectorState;

// Keeps the application state's allPermissionsGranted in step with what the permissions report: access to
// the Shortcuts folder, then, only while the AppleScript runner is chosen, the consent to automate Shortcuts
// Events, then the Accessibility permission of the editor companion. It recomputes for the runner setting
// from the next turn on, at every report of the folder access and of the consent, and one main-thread turn
// after each change of the companion's status. Each is followed from its first read on, which creates it,
// so one that is not needed yet is never made. Main thread.
class PermissionsSummary : public QObject {
    Q_OBJECT

public:
    PermissionsSummary();
    ~PermissionsSummary() override;

    // Recomputes the summary, stopping at the first missing permission.
    void update();

private:
    bool isFolderAccessGranted();
    bool isConsentGranted();
    bool isAccessibilityGranted();
    // Recomputes for the runner setting's current value, then after each change of it.
    Concurrency::Task<void> observeRunnerSetting();

    QPointer<ShortcutsFolderAccess> m_followedAccess;
    QPointer<AutomationPermissions> m_followedConsent;
    QPointer<ShortcutsInspectorState> m_followedCompanion;
    Concurrency::RearmingObservation m_companionObservation;
    Concurrency::Task<void> m_runnerObservation;
};
