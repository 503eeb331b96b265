// quillet: URLs as other programs send them, routed the way the application routes them, with handlers
// that record what they were given. Callbacks come from whoever sent the URL, so the ones Quillet must
// never open are checked on every URL it does open.

#include <cstddef>
#include <cstdint>
#include <optional>

#include <QStringList>
#include <QUrl>

#include "Plinth/CustomProtocols/Error.h"
#include "Shell/URLHost.h"
#include "URLSchemeHandling/WorkflowParameters.h"
#include "URLSchemeRouter/QueryItem.h"
#include "URLSchemeRouter/URLSchemeRouter.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzEnvironment.h"

namespace {

// Local files, script and data, addresses that wrap another one, and this scheme itself.
const QStringList forbiddenSchemes{QStringLiteral("file"),       QStringLiteral("data"),
                                   QStringLiteral("javascript"), QStringLiteral("vbscript"),
                                   QStringLiteral("quillet"),    QStringLiteral("view-source"),
                                   QStringLiteral("jar"),        QStringLiteral("filesystem")};

int openedInThisRequest = 0;

std::optional<Error> openCallback(const QUrl& url) {
    ++openedInThisRequest;
    Fuzz::check(url.isValid(), "an opened callback is a valid URL");
    Fuzz::check(!url.scheme().isEmpty(), "an opened callback has a scheme");
    Fuzz::check(!forbiddenSchemes.contains(url.scheme(), Qt::CaseInsensitive),
                "a callback of a forbidden scheme is never opened");
    return std::nullopt;
}

// As the run-workflow route answers: a failure unless a workflow is named.
std::optional<Error> runWorkflow(const WorkflowParameters& parameters) {
    const std::optional<QString>& name = parameters.id ? parameters.id : parameters.title;
    if (!name || name->trimmed().isEmpty()) {
        return Error(QStringLiteral("RunWorkflowRouter"), 0, QStringLiteral("Workflow not found."));
    }
    return std::nullopt;
}

// As the workflows route answers once an export exists.
QMap<QString, QString> currentExport() {
    return {{QStringLiteral("data"), QStringLiteral(R"({"appTags":[],"globalTags":[]})")}};
}

const URLSchemeRouter& runWorkflowRouter() {
    static const URLSchemeRouter router = [] {
        URLSchemeRouter built(QStringLiteral("quillet"), openCallback, [](const Error&) {});
        built.route<WorkflowParameters>(QString(), runWorkflow);
        built.route<WorkflowParameters>(QStringLiteral("/"), runWorkflow);
        return built;
    }();
    return router;
}

const URLSchemeRouter& workflowsRouter() {
    static const URLSchemeRouter router = [] {
        URLSchemeRouter built(QStringLiteral("quillet"), openCallback, [](const Error&) {});
        built.route(QString(), currentExport);
        return built;
    }();
    return router;
}

// Decoding the items of an encoded query gives back exactly the items that were encoded.
void checkQueryRoundTrip(const QString& text) {
    const QueryItems items = queryItemsFromQuery(text);
    const QString encoded = QString::fromLatin1(percentEncodedQuery(items));
    Fuzz::check(queryItemsFromQuery(encoded) == items, "query items survive encoding and decoding");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::setUpEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString url = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    checkQueryRoundTrip(url);

    openedInThisRequest = 0;
    const auto host = URLHost::of(url);
    if (host == QStringLiteral("run-workflow")) {
        runWorkflowRouter().handle(url);
    } else if (host == QStringLiteral("workflows")) {
        workflowsRouter().handle(url);
    }
    // One route serves each path, and a request is answered once.
    Fuzz::check(openedInThisRequest <= 1, "a request opens at most one callback");
    return 0;
}
