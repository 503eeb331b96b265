#include "AboutPages.h"

#include "UI/MainWindow/AboutPageModel.h"
#include "Vantry/QuilletVantry.h"

AboutPageModel* AboutPages::livePage(QObject* owner) {
    auto* model = new AboutPageModel(AboutPageModel::liveLinks(), AboutPageModel::liveContactAuthor(), owner);
    QObject::connect(model, &AboutPageModel::whatsNewRequested, model,
                     [] { QuilletVantry::shared().changelogWindowController().show(); });
    return model;
}
