/*
 * Feeds the Home page from the setup store. The constructor ties members of the state to the
 * signals that announce their change, and the getters read the store's current state on each call,
 * so the model keeps no copy that could fall behind. A permission leaves here only as the name of
 * its kind.
 */
#include "SetupModel.h"

#include "Plinth/AppDetails/AppDetails.h"
#include "Plinth/Diagnosing/Log.h"

QUILLET_LOG_COMPONENT("Setup")

namespace {

QString kindName(const PermissionState& state) {
    switch (state.kind) {
    case PermissionState::Kind::error:
        return QStringLiteral("error");
    case PermissionState::Kind::unknown:
        return QStringLiteral("unknown");
    case PermissionState::Kind::notRequested:
        return QStringLiteral("notRequested");
    case PermissionState::Kind::granted:
        return QStringLiteral("granted");
    case PermissionState::Kind::denied:
        return QStringLiteral("denied");
    }
    // The switch has no default, so a compiler with switch warnings on can report a kind added
    // without a case; such a kind would reach the page as an empty string.
    return {};
}

} // namespace

SetupModel::SetupModel(std::shared_ptr<Store> store, QObject* parent)
    : StoreAdaptor(std::move(store), parent) {
    using SetupFeature::State;
    notifyOnChange(&State::folderAccess, &SetupModel::folderAccessChanged);
    notifyOnChange(&State::automationPermissions, &SetupModel::automationPermissionsChanged);
    notifyOnChange(&State::accessibilityPermissions, &SetupModel::accessibilityPermissionsChanged);
    notifyOnChange(&State::isRequestingPermission, &SetupModel::isRequestingPermissionChanged);
    notifyOnChange(&State::folderError, &SetupModel::folderErrorChanged);
    notifyOnChange(&State::needsAutomationPermissions, &SetupModel::needsAutomationPermissionsChanged);
    // This watches a method of the state, not a field, so the signal follows the computed answer:
    // one permission may change while the answer stays the same.
    notifyOnChange(&State::allRequiredPermissionsGranted, &SetupModel::allRequiredPermissionsGrantedChanged);
    connect(this, &SetupModel::allRequiredPermissionsGrantedChanged, this, [this] {
        QLOG_INFO(allRequiredPermissionsGranted() ? QStringLiteral("Setup complete")
                                                  : QStringLiteral("Setup incomplete"));
    });
}

QString SetupModel::folderAccess() const {
    return kindName(state().folderAccess);
}

QString SetupModel::automationPermissions() const {
    return kindName(state().automationPermissions);
}

QString SetupModel::accessibilityPermissions() const {
    return kindName(state().accessibilityPermissions);
}

QString SetupModel::appName() {
    return AppDetails::appName();
}
