/*
 * Gives QML a view of the setup store and a way to act on it. Control and data take separate
 * paths: an invokable method only sends an action to the store, and what comes of it returns
 * through the state-backed properties and their signals. No invokable returns a result, so a page
 * has to watch the properties.
 */
#pragma once

#include <memory>

#include <QtQml/qqmlregistration.h>

#include "Reducer/StoreAdaptor.h"
#include "UI/MainWindow/HomeTab/SetupFeature.h"

// What the Home page binds to: the setup's state, each permission by the name of its kind ("unknown",
// "notRequested", "granted", "denied", "error"), and its actions.
class SetupModel : public Reducer::StoreAdaptor<SetupFeature::State, SetupFeature::Action> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window, which owns the store")
    Q_PROPERTY(QString folderAccess READ folderAccess NOTIFY folderAccessChanged)
    Q_PROPERTY(QString automationPermissions READ automationPermissions NOTIFY automationPermissionsChanged)
    Q_PROPERTY(
        QString accessibilityPermissions READ accessibilityPermissions NOTIFY accessibilityPermissionsChanged)
    Q_PROPERTY(bool isRequestingPermission READ isRequestingPermission NOTIFY isRequestingPermissionChanged)
    Q_PROPERTY(bool hasFolderError READ hasFolderError NOTIFY folderErrorChanged)
    Q_PROPERTY(QString folderError READ folderError NOTIFY folderErrorChanged)
    Q_PROPERTY(bool needsAutomationPermissions READ needsAutomationPermissions NOTIFY
                   needsAutomationPermissionsChanged)
    // The application's name, which the accessibility instructions name.
    Q_PROPERTY(QString appName READ appName CONSTANT)
    Q_PROPERTY(bool allRequiredPermissionsGranted READ allRequiredPermissionsGranted NOTIFY
                   allRequiredPermissionsGrantedChanged)

public:
    explicit SetupModel(std::shared_ptr<Store> store, QObject* parent = nullptr);

    QString folderAccess() const;
    QString automationPermissions() const;
    QString accessibilityPermissions() const;
    bool isRequestingPermission() const { return state().isRequestingPermission; }
    // Tells no error apart from an error whose text is empty, which folderError() alone cannot do.
    // Both properties come from the same optional, so they share one signal.
    bool hasFolderError() const { return state().folderError.has_value(); }
    QString folderError() const { return state().folderError.value_or(QString()); }
    bool needsAutomationPermissions() const { return state().needsAutomationPermissions; }
    bool allRequiredPermissionsGranted() const { return state().allRequiredPermissionsGranted(); }
    // Does not depend on the store, which is why the property is constant and has no signal.
    static QString appName();

    // The page reports its time on screen through this and disappear(); the repeated permission
    // reads belong to that span.
    Q_INVOKABLE void appear() { send(SetupFeature::OnAppear{}); }
    Q_INVOKABLE void disappear() { send(SetupFeature::OnDisappear{}); }
    // Returns without the outcome. The page follows isRequestingPermission while it waits, then
    // folderAccess or folderError.
    Q_INVOKABLE void requestFolderAccess() { send(SetupFeature::RequestFolderAccess{}); }
    Q_INVOKABLE void requestAutomationPermissions() { send(SetupFeature::RequestAutomationPermissions{}); }
    Q_INVOKABLE void requestAccessibilityPermissions() {
        send(SetupFeature::RequestAccessibilityPermissions{});
    }
    Q_INVOKABLE void dismissFolderError() { send(SetupFeature::DismissFolderError{}); }
    // The feature also has actions that reset a single permission; QML is given only the full
    // reset.
    Q_INVOKABLE void resetAllPermissions() { send(SetupFeature::ResetAllPermissions{}); }

signals:
    void folderAccessChanged();
    void automationPermissionsChanged();
    void accessibilityPermissionsChanged();
    void isRequestingPermissionChanged();
    void folderErrorChanged();
    void needsAutomationPermissionsChanged();
    void allRequiredPermissionsGrantedChanged();
};
