/*
 * Makes a new model on each call, parented to owner.
 */
#include "SettingsPages.h"

#include "UI/MainWindow/SettingsTab/SettingsPageModel.h"

SettingsPageModel* SettingsPages::livePage(QObject* owner) {
    return new SettingsPageModel(SettingsPageModel::liveDependencies(), owner);
}
