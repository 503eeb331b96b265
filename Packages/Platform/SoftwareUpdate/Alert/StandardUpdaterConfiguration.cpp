/*
 * Builds a new configuration on each call, with its own host snapshot, fetcher and presenter held
 * by shared pointers. The clock is a callable, so the time is read whenever it is asked for.
 */
#include "StandardUpdaterConfiguration.h"

#include "Platform/Bundle/Bundle.h"
#include "Platform/SoftwareUpdate/Alert/WindowUpdateAlertPresenter.h"
#include "Platform/SoftwareUpdate/HttpsFeedFetcher.h"
#include "Platform/UserDefaults/UserDefaults.h"

namespace Platform::SoftwareUpdate {

UpdaterConfiguration standardUpdaterConfiguration() {
    // A missing entry becomes an empty text and so an empty QUrl; nothing is reported here.
    const QString feed = Bundle::main().infoText(QLatin1String(feedURLInfoKey)).value_or(QString()).trimmed();
    return {QUrl(feed),
            std::make_shared<const UpdateHost>(UpdateHost::current()),
            std::make_shared<HttpsFeedFetcher>(),
            std::make_shared<WindowUpdateAlertPresenter>(),
            UserDefaults::standard(),
            [] { return QDateTime::currentDateTimeUtc(); }};
}

} // namespace Platform::SoftwareUpdate
