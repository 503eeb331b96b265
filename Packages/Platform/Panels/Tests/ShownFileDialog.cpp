/*
 * Searches the application's top-level widgets for a visible QFileDialog.
 */
#include "ShownFileDialog.h"

#include <QApplication>
#include <QFileDialog>

QFileDialog* shownFileDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // A finished dialog can linger until its deferred deletion, but is hidden by then.
        if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible()) {
            return dialog;
        }
    }
    return nullptr;
}
