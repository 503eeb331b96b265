#include "AboutPages.h"

#include "UI/MainWindow/AboutPageModel.h"

AboutPageModel* AboutPages::livePage(QObject* owner) {
    return new AboutPageModel(AboutPageModel::liveLinks(), AboutPageModel::liveContactAuthor(), owner);
}
