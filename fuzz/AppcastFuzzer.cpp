// The update feed as the updater reads it after fetching: a document from the network, possibly
// damaged or hostile.

#include <cstddef>
#include <cstdint>
#include <memory>

#include <QByteArray>

#include "Platform/SoftwareUpdate/AppcastParser.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzEnvironment.h"

namespace {

using Platform::SoftwareUpdate::AppcastItem;
using Platform::SoftwareUpdate::AppcastParser;
using Platform::SoftwareUpdate::UpdateHost;

bool isHttps(const std::optional<QUrl>& url) {
    return !url || (url->scheme() == QStringLiteral("https") && !url->host().isEmpty());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::setUpEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built on the first input and shared by the later ones, so the host stays the same for the
    // whole run and the feed bytes are what varies.
    static const auto host = std::make_shared<const UpdateHost>(
        UpdateHost{QStringLiteral("Debian GNU/Linux"), QStringLiteral("12"), QStringLiteral("Quillet"),
                   QStringLiteral("100"), QStringLiteral("1.0")});
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    QString error;
    const auto appcast = AppcastParser(host).parse(bytes, &error);
    // Refusing the feed is an allowed outcome, but only with a reason in error; the checks below
    // apply to accepted feeds.
    if (!appcast) {
        Fuzz::check(!error.isEmpty(), "a refused feed says why");
        return 0;
    }
    // Both limits are inclusive: a feed of exactly maximumFeedBytes may still be accepted.
    Fuzz::check(bytes.size() <= AppcastParser::maximumFeedBytes, "no feed over the size limit is read");
    Fuzz::check(appcast->items.size() <= AppcastParser::maximumItems,
                "no more items than the limit are read");
    for (const AppcastItem& item : appcast->items) {
        Fuzz::check(!item.versionString.isEmpty() && !item.displayVersionString.isEmpty(),
                    "every item read has a version to compare and to show");
        Fuzz::check(isHttps(item.fileURL) && isHttps(item.releaseNotesURL),
                    "downloads and release notes are https addresses");
        // Plain http is allowed for this field alone, which is why the page returned by
        // releasePage() gets its own, stricter check next.
        Fuzz::check(!item.infoURL || item.infoURL->scheme() == QStringLiteral("https") ||
                        item.infoURL->scheme() == QStringLiteral("http"),
                    "an information page is a web address");
        Fuzz::check(!item.releasePage() || item.releasePage()->scheme() == QStringLiteral("https"),
                    "the window opens only https pages");
        // A missing date is allowed; a date that could not be read must be left out, not kept as
        // an invalid value.
        Fuzz::check(!item.date || item.date->isValid(), "a date read is a valid date");
        // The three checks run on whatever bounds the feed states.
        (void)item.minimumOperatingSystemVersionIsOK();
        (void)item.maximumOperatingSystemVersionIsOK();
        (void)item.minimumAutoupdateVersionIsOK();
    }
    return 0;
}
