#pragma once

#include <memory>

#include <QObject>
#include <QString>

#include "Concurrency/ObservedProperty.h"
#include "Concurrency/Task.h"
#include "Platform/AppleEvents/AppleEvents.h"
#include "WorkflowRunner/Permissions/AutomationPermissionStatus.h"

// Whether the user lets Quillet automate "Shortcuts Events", which the AppleScript workflow runner needs:
// found out shortly after creation, asked for on request, and forgotten on reset. Main thread.
class AutomationPermissions : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isGranted READ isGranted NOTIFY isGrantedChanged)
    Q_PROPERTY(AutomationPermissionStatus status READ status NOTIFY statusChanged)
    Q_PROPERTY(QString bundleID READ bundleID CONSTANT)

public:
    // Starts finding out the status, without asking the user, in a following main-thread turn.
    explicit AutomationPermissions(std::shared_ptr<Platform::AppleEvents> appleEvents,
                                   QObject* parent = nullptr);

    // Created on first request over the shared Apple Events, kept for the process.
    static AutomationPermissions& shared();
    // Tests drop the shared instance so that the next request creates a fresh one.
    static void resetSharedForTesting();

    // True exactly when the latest determination found the permission granted. Every assignment, also of an
    // unchanged value, is told through isGrantedSet().
    bool isGranted() const { return m_isGranted.get(); }
    AutomationPermissionStatus status() const { return m_status.get(); }
    const QString& bundleID() const { return m_bundleID; }

    // Finds out the status again, asking the user when they have not answered yet; returns at once and
    // the outcome arrives through status.
    void requestPermission();
    // Forgets the user's answer (blocking until the consent tool has run), then finds out the status again.
    void reset();

signals:
    void isGrantedChanged();
    void isGrantedSet();
    void statusChanged();

private:
    void startDetermination(bool shouldPrompt);
    Concurrency::Task<void> determineStatus(bool shouldPrompt);

    std::shared_ptr<Platform::AppleEvents> m_appleEvents;
    const QString m_bundleID = QStringLiteral("com.apple.shortcuts.events");
    Concurrency::ObservedProperty<bool> m_isGranted;
    Concurrency::ObservedProperty<AutomationPermissionStatus> m_status;
};
