/*
 * Compares the calling thread with the application object's; without one, the answer is false.
 */
#include "MainThread.h"

#include <QCoreApplication>
#include <QThread>

namespace Concurrency {

bool isMainThread() {
    const auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace Concurrency
