/*
 * Makes the About page's model from the live links and contact action, and passes its "What's New"
 * signal to one handler shared by the whole process.
 */
#include "AboutPages.h"

#include "UI/MainWindow/AboutPageModel.h"

namespace {

std::function<void()>& whatsNewHandler() {
    static std::function<void()> handler;
    return handler;
}

} // namespace

AboutPageModel* AboutPages::livePage(QObject* owner) {
    auto* model = new AboutPageModel(AboutPageModel::liveLinks(), AboutPageModel::liveContactAuthor(), owner);
    QObject::connect(model, &AboutPageModel::whatsNewRequested, model, [] {
        // Looked up at each signal, so a handler set after the page was made still runs.
        if (const auto& handler = whatsNewHandler()) {
            handler();
        }
    });
    return model;
}

void AboutPages::setWhatsNewHandler(std::function<void()> handler) {
    whatsNewHandler() = std::move(handler);
}
