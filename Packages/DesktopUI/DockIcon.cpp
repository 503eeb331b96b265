/*
 * Reads and writes the shared workspace's activation policy directly; any policy other than
 * regular, not just accessory, counts as hidden.
 */
#include "DockIcon.h"

#include "Platform/Workspace/Workspace.h"

using Platform::ActivationPolicy;
using Platform::Workspace;

bool DockIcon::isVisible() {
    return Workspace::shared()->activationPolicy() == ActivationPolicy::Regular;
}

void DockIcon::show() {
    Workspace::shared()->setActivationPolicy(ActivationPolicy::Regular);
}

void DockIcon::hide() {
    Workspace::shared()->setActivationPolicy(ActivationPolicy::Accessory);
}
