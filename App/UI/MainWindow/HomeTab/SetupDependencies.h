#pragma once

#include <functional>

#include "Concurrency/Task.h"
#include "DatabaseSetup/ShortcutsDB/Permissions/SecurityScopedFolderBookmarkStatus.h"
#include "DatabaseSetup/ShortcutsDB/Permissions/ShortcutsFolderAccess.h"
#include "ShortcutsEditorUI/Inspector/ShortcutsInspectorStatus.h"
#include "WorkflowRunner/Permissions/AutomationPermissionStatus.h"

// The services the setup reads and asks, each as a client of plain functions. Every call runs on the
// main thread. A client's preview value is its live value; its test value fails the test at every call, so
// tests say what each call does.

// The grant of the Shortcuts folder (ShortcutsFolderAccess).
struct ShortcutsFolderAccessClient {
    std::function<SecurityScopedFolderBookmarkStatus()> status;
    // Shows the folder dialog unless the granted folder can be read already.
    std::function<Concurrency::Task<FolderAccessRequestResult>()> requestFolderAccess;
    // Forgets the grant: the stored bookmark, then its address.
    std::function<void()> resetFolderAccess;
};

struct ShortcutsFolderAccessKey {
    using Value = ShortcutsFolderAccessClient;
    static Value liveValue();
    static Value testValue();
};

// The consent to automate "Shortcuts Events" (AutomationPermissions).
struct AutomationPermissionsClient {
    std::function<AutomationPermissionStatus()> status;
    // Starts the question and returns at once.
    std::function<void()> requestPermission;
    // Forgets the answer, returning once the consent tool has run.
    std::function<void()> reset;
};

struct AutomationPermissionsKey {
    using Value = AutomationPermissionsClient;
    static Value liveValue();
    static Value testValue();
};

// The accessibility permission as the following of the Shortcuts editor sees it.
struct AccessibilityPermissionsClient {
    std::function<ShortcutsInspectorStatus()> status;
    // Evaluates the permission again and updates the status; finishes once the status is updated.
    std::function<Concurrency::Task<void>()> checkAccessibilityPermissions;
    // Asks the desktop to turn accessibility on.
    std::function<void()> requestAccessibilityPermissions;
};

struct AccessibilityPermissionsKey {
    using Value = AccessibilityPermissionsClient;
    // The client installed at start-up by whoever follows the Shortcuts editor; until one is, the
    // tracking stays idle, which counts as granted, and requests do nothing.
    static Value liveValue();
    static Value testValue();
    // The one place the editor companion connects its live tracking. Main thread, at start-up.
    static void setLiveValue(Value client);
};

// The settings the setup reads.
struct UserDefaultsClient {
    // "useAppleScriptWorkflowRunner", false when absent.
    std::function<bool()> useAppleScriptWorkflowRunner;
};

struct UserDefaultsClientKey {
    using Value = UserDefaultsClient;
    static Value liveValue();
    static Value testValue();
};
