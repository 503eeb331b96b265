/*
 * Goes through the top-level windows and closes one only when size and title both match, sparing
 * larger windows with the same title.
 */
#include "StrayWindows.h"

#include <QGuiApplication>
#include <QWindow>

#include "Plinth/AppDetails/AppDetails.h"

void closeStrayWindows() {
    const QString appName = AppDetails::appName();
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->size() == QSize(1, 1) && window->title() == appName) {
            window->close();
        }
    }
}
