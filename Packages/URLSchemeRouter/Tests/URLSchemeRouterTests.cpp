/*
 * Drives URLSchemeRouter from incoming URL texts to their visible effects: which routes ran, which
 * callback URLs the opener was given, which errors reached the handler, and what was logged. The
 * fixture builds routers whose opener and error handler only record into its lists, so nothing is
 * really opened. The small record types serve as route parameters and outputs. Tests that reuse
 * the fixture's lists over several cases clear them in between, since the lists keep growing
 * otherwise.
 */
#include <QUrlQuery>

#include <gtest/gtest.h>

#include "Platform/UnifiedLog/LogCapture.h"
#include "URLSchemeRouter/URLSchemeRouter.h"

using namespace Qt::StringLiterals;

namespace {

struct IdParameters {
    QString id;

    static constexpr auto queryItemFields() { return std::tuple{QueryItemField{"id", &IdParameters::id}}; }
};

struct CountParameters {
    int count = 0;

    static constexpr auto queryItemFields() {
        return std::tuple{QueryItemField{"count", &CountParameters::count}};
    }
};

struct TextOutput {
    QString data;

    static constexpr auto queryItemFields() { return std::tuple{QueryItemField{"data", &TextOutput::data}}; }
};

// Holds the characters that separate parts of a query, a plus, a bare percent sign, blanks and a
// non-ASCII character, so an escape missed or applied twice changes the text.
const QString awkwardText = u"& = + # % ≫"_s;

// Escapes a text for use inside a query value. Without this, the "&" or "#" of a nested callback
// URL would be read as part of the outer URL.
QString encoded(const QString& text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// Shared state of the router tests. Routers made here write into this object's members, so several
// routers in one test add to the same lists, and no router may be used after the fixture is gone.
class Router : public ::testing::Test {
protected:
    // Without an error handler the router receives an empty std::function, which it has to test
    // before calling.
    URLSchemeRouter makeRouter(bool withErrorHandler = true) {
        URLSchemeRouter::ErrorHandler errorHandler;
        if (withErrorHandler) {
            errorHandler = [this](const Error& error) { m_errors.append(error); };
        }
        return URLSchemeRouter(
            u"quillet"_s,
            [this](const QUrl& url) -> std::optional<Error> {
                // Recorded before the refusal is decided, so m_opened lists attempts, including
                // those that fail.
                m_opened.append(QString::fromLatin1(url.toEncoded()));
                if (m_refusedScheme == u"*"_s || url.scheme() == m_refusedScheme) {
                    return Error(u"Opener"_s, 1, u"refused by the test"_s);
                }
                return std::nullopt;
            },
            errorHandler);
    }

    QStringList m_opened;
    QList<Error> m_errors;
    // The scheme of the callbacks the opener refuses; "*" for all of them.
    QString m_refusedScheme;
    Platform::UnifiedLog::LogCapture m_log;
};

} // namespace

TEST_F(Router, SchemeIsComparedExactlyOnTheRawText) {
    auto router = makeRouter();
    int runs = 0;
    router.route(QString(), [&] { ++runs; });

    const struct {
        QString url;
        bool ours;
    } cases[] = {
        {u"quillet://run?x-success=cb://ok"_s, true},
        {u"Quillet://run?x-success=cb://ok"_s, false},
        {u"QUILLET://run?x-success=cb://ok"_s, false},
        {u"quillets://run?x-success=cb://ok"_s, false},
        {u"other://run?x-success=cb://ok"_s, false},
        {u"quillet"_s, false},
        {u"://run"_s, false},
        {QString(), false},
        {u"quillet://[bad"_s, false},
    };
    for (const auto& testCase : cases) {
        runs = 0;
        m_opened.clear();
        EXPECT_EQ(router.handle(testCase.url), testCase.ours) << testCase.url.toStdString();
        EXPECT_EQ(runs, testCase.ours ? 1 : 0) << testCase.url.toStdString();
        // One success callback is opened for a handled URL, and none for a URL that is not ours.
        EXPECT_EQ(m_opened.size(), testCase.ours ? 1 : 0) << testCase.url.toStdString();
    }
    EXPECT_TRUE(m_errors.isEmpty());
}

TEST_F(Router, EmptyPathAndSlashAreDifferentRoutes) {
    auto router = makeRouter();
    QStringList ran;
    router.route(QString(), [&] { ran.append(u"empty"_s); });
    router.route(u"/"_s, [&] { ran.append(u"slash"_s); });

    const struct {
        QString url;
        QStringList routes;
    } cases[] = {
        {u"quillet://host"_s, {u"empty"_s}},
        {u"quillet://host?id=1"_s, {u"empty"_s}},
        {u"quillet://host#top"_s, {u"empty"_s}},
        {u"quillet://host/"_s, {u"slash"_s}},
        {u"quillet://host/?id=1"_s, {u"slash"_s}},
        {u"quillet://host//"_s, {}},
        {u"quillet://host/other?x-success=cb://ok&x-error=cb://err"_s, {}},
    };
    for (const auto& testCase : cases) {
        ran.clear();
        // Cleared for each case, so the check after the loop sees the last one, which is the only
        // case that carries callbacks.
        m_opened.clear();
        // An unmatched path still returns true: the result says that the URL belongs to this
        // scheme, not that a route ran.
        EXPECT_TRUE(router.handle(testCase.url)) << testCase.url.toStdString();
        EXPECT_EQ(ran, testCase.routes) << testCase.url.toStdString();
    }
    // A path that matches nothing is not answered at all.
    EXPECT_TRUE(m_opened.isEmpty());
    EXPECT_TRUE(m_errors.isEmpty());
}

TEST_F(Router, EveryMatchingRouteRunsAndAnswersOnItsOwn) {
    // All three routes share the empty path. They run in the order they were added, and the
    // failure of the second does not stop the third.
    auto router = makeRouter();
    router.route(QString(), [] { return TextOutput{u"first"_s}; });
    router.route(QString(), []() -> std::optional<Error> { return Error(u"Test"_s, 4, u"second failed"_s); });
    router.route(QString(), [] { return QMap<QString, QString>{{u"third"_s, u"3"_s}}; });

    EXPECT_TRUE(router.handle(u"quillet://x?x-success=cb://ok&x-error=cb://err"_s));
    // The error goes to x-error while the two outputs go to x-success. The code sent is 0 although
    // the route's error was made with 4.
    EXPECT_EQ(m_opened,
              (QStringList{u"cb://ok?data=first"_s, u"cb://err?errorCode=0&errorMessage=second%20failed"_s,
                           u"cb://ok?third=3"_s}));
}

TEST_F(Router, CallbackURLsKeepTheirItemsAndFragmentAndGetOursAppended) {
    const QString data = encoded(awkwardText);
    // Our items follow the existing ones and stay in front of the fragment. A "?" is added when
    // there is no query yet, and an "&" only when the query is not empty and does not already end
    // in one. Existing escapes such as "%26%3D" are kept as they are. A route without output
    // leaves the callback unchanged.
    const struct {
        QString callback;
        bool withOutput;
        QString opened;
    } cases[] = {
        {u"cb://ok"_s, true, u"cb://ok?data="_s + data},
        {u"cb://ok"_s, false, u"cb://ok"_s},
        {u"cb://ok?keep=1&also=%26%3D"_s, true, u"cb://ok?keep=1&also=%26%3D&data="_s + data},
        {u"cb://ok?keep=1&also=%26%3D"_s, false, u"cb://ok?keep=1&also=%26%3D"_s},
        {u"cb://ok/path#part"_s, true, u"cb://ok/path?data="_s + data + u"#part"_s},
        {u"cb://ok?keep=1#part%20two"_s, true, u"cb://ok?keep=1&data="_s + data + u"#part%20two"_s},
        {u"cb://ok?keep=1#part"_s, false, u"cb://ok?keep=1#part"_s},
        {u"cb://ok?"_s, true, u"cb://ok?data="_s + data},
        {u"cb://ok?keep=1&"_s, true, u"cb://ok?keep=1&data="_s + data},
        {u"cb:opaque"_s, true, u"cb:opaque?data="_s + data},
    };
    for (const auto& testCase : cases) {
        auto router = makeRouter();
        if (testCase.withOutput) {
            router.route(QString(), [] { return TextOutput{awkwardText}; });
        } else {
            router.route(QString(), [] {});
        }
        m_opened.clear();
        // The callback is escaped as a whole, so its own "?", "&" and "#" arrive as part of the
        // x-success value.
        router.handle(u"quillet://x?x-success="_s + encoded(testCase.callback));
        ASSERT_EQ(m_opened.size(), 1) << testCase.callback.toStdString();
        EXPECT_EQ(m_opened.first(), testCase.opened) << testCase.callback.toStdString();
        if (testCase.withOutput) {
            // The receiving program reads the value back exactly, whatever parser it uses.
            const QUrlQuery query(QUrl(m_opened.first()));
            EXPECT_EQ(query.queryItemValue(u"data"_s, QUrl::FullyDecoded), awkwardText);
        }
    }
}

TEST_F(Router, InputValuesReadBackExactly) {
    auto router = makeRouter();
    QStringList ids;
    router.route<IdParameters>(QString(), [&](const IdParameters& parameters) { ids.append(parameters.id); });

    // The four inputs cover, in turn, a fully escaped text, a literal plus beside an escaped one
    // and a raw blank, a malformed escape beside a valid one, and a repeated name with blanks at
    // the edges of its value.
    router.handle(u"quillet://run?id="_s + encoded(awkwardText));
    router.handle(u"quillet://run?id=a+b%2B c"_s);
    router.handle(u"quillet://run?id=%zz-%41"_s);
    router.handle(u"quillet://run?id=%20padded%20&id=second"_s);
    // Blanks around a text are kept, "%zz" survives while "%41" becomes "A", and "second" is
    // ignored because the first id counts.
    EXPECT_EQ(ids, (QStringList{awkwardText, u"a+b+ c"_s, u"%zz-A"_s, u" padded "_s}));
}

TEST_F(Router, MissingRequiredParameterAnswersXError) {
    auto router = makeRouter();
    bool ran = false;
    router.route<IdParameters>(QString(), [&](const IdParameters&) { ran = true; });

    // No item is called id, so decoding fails before the route's function is called. Title matches
    // no field and is ignored.
    router.handle(u"quillet://run?title=t&x-success=cb://ok&x-error="_s + encoded(u"cb://err?k=v"_s));
    EXPECT_FALSE(ran);
    ASSERT_EQ(m_opened.size(), 1);
    // The error items are appended after the callback's own k=v, and x-success is left alone.
    EXPECT_EQ(m_opened.first(),
              u"cb://err?k=v&errorCode=0&errorMessage=Required%20parameter%20%22id%22%20not%20found."_s);
    // A usable x-error takes the failure, so the error handler does not hear it as well.
    EXPECT_TRUE(m_errors.isEmpty());
}

TEST_F(Router, DecodingErrorsHaveFixedDescriptions) {
    auto router = makeRouter();
    router.route<CountParameters>(QString(), [](const CountParameters&) {});

    // One case for each decoding failure: wrong type, item without a value, and no item. None of
    // the queries has an x-error, so the error handler receives the error and its description can
    // be compared directly.
    const struct {
        QString query;
        QString description;
    } cases[] = {
        {u"count=many"_s, u"Value for parameter \"count\" has incorrect type."_s},
        {u"count="_s, u"Required value for parameter \"count\" not found."_s},
        {u"other=1"_s, u"Required parameter \"count\" not found."_s},
    };
    for (const auto& testCase : cases) {
        m_errors.clear();
        router.handle(u"quillet://x?"_s + testCase.query);
        ASSERT_EQ(m_errors.size(), 1) << testCase.query.toStdString();
        EXPECT_EQ(m_errors.first().domain(), u"URLSchemeRouter.DecodingError"_s);
        EXPECT_EQ(m_errors.first().description(), testCase.description);
    }
    EXPECT_TRUE(m_opened.isEmpty());
}

TEST_F(Router, ErrorHandlerHearsFailuresWithoutAUsableXError) {
    // Each query leaves the router without an x-error it may use: none given, only an x-success,
    // an empty text, a text without a scheme, an invalid URL, and a refused scheme. The failure is
    // never sent to x-success instead.
    const QString failingQueries[] = {
        QString(),
        u"x-success=cb://ok"_s,
        u"x-error="_s,
        u"x-error=relative/path"_s,
        u"x-error="_s + encoded(u"cb://[bad"_s),
        u"x-error="_s + encoded(u"file:///etc/passwd"_s),
    };
    for (const QString& query : failingQueries) {
        auto router = makeRouter();
        router.route(QString(),
                     []() -> std::variant<TextOutput, Error> { return Error(u"Test"_s, 1, u"nope"_s); });
        // The list is shared by the routers of all cases, so it must be emptied for the count of
        // one to hold.
        m_errors.clear();
        router.handle(u"quillet://x?"_s + query);
        ASSERT_EQ(m_errors.size(), 1) << query.toStdString();
        EXPECT_EQ(m_errors.first().description(), u"nope"_s);
    }
    EXPECT_TRUE(m_opened.isEmpty());

    // Without an error handler such a failure simply goes unanswered.
    auto silent = makeRouter(false);
    silent.route(QString(), []() -> std::optional<Error> { return Error(u"Test"_s, 1, u"nope"_s); });
    EXPECT_TRUE(silent.handle(u"quillet://x"_s));
    EXPECT_TRUE(m_opened.isEmpty());
}

TEST_F(Router, SuccessWithOnlyAnXErrorOpensNothing) {
    auto router = makeRouter();
    router.route(QString(), [] { return std::variant<TextOutput, Error>(TextOutput{u"ok"_s}); });
    // A success with no x-success callback is dropped without a sound; it goes neither to x-error
    // nor to the error handler.
    router.handle(u"quillet://x?x-error=cb://err"_s);
    EXPECT_TRUE(m_opened.isEmpty());
    EXPECT_TRUE(m_errors.isEmpty());
}

TEST_F(Router, CallbacksToLocalFilesScriptsDataWrappedAddressesOrOurOwnSchemeAreNeverOpened) {
    // The scheme column is in lower case because QUrl lower-cases schemes, and the log message
    // quotes that form. Our own scheme is refused in any case, so "Quillet" is refused here
    // although handle would not accept a URL written that way.
    const struct {
        QString callback;
        QString scheme;
    } cases[] = {
        {u"file:///etc/passwd"_s, u"file"_s},
        {u"FILE:///etc/passwd"_s, u"file"_s},
        {u"data:text/html,<b>hi</b>"_s, u"data"_s},
        {u"javascript:alert(1)"_s, u"javascript"_s},
        {u"JavaScript:alert(1)"_s, u"javascript"_s},
        {u"quillet://run-workflow?id=1"_s, u"quillet"_s},
        {u"Quillet://workflows"_s, u"quillet"_s},
        {u"vbscript:msgbox(1)"_s, u"vbscript"_s},
        {u"VBScript:msgbox(1)"_s, u"vbscript"_s},
        {u"view-source:https://example.org/"_s, u"view-source"_s},
        {u"View-Source:file:///etc/passwd"_s, u"view-source"_s},
        {u"jar:file:///tmp/a.jar!/index.html"_s, u"jar"_s},
        {u"JAR:https://example.org/a.jar!/x"_s, u"jar"_s},
        {u"filesystem:https://example.org/temporary/x"_s, u"filesystem"_s},
        {u"FileSystem:http://example.org/persistent/x"_s, u"filesystem"_s},
    };
    for (const auto& testCase : cases) {
        auto router = makeRouter();
        router.route(QString(), [] {});
        // The comparison below expects exactly one message, so those of earlier cases must go.
        m_log.clear();
        router.handle(u"quillet://x?x-success="_s + encoded(testCase.callback));
        EXPECT_TRUE(m_opened.isEmpty()) << testCase.callback.toStdString();
        EXPECT_EQ(
            m_log.messages("URLSchemeRouter"),
            QStringList{u"Ignored the x-success callback: URLs of the scheme \"%1\" are never opened"_s.arg(
                testCase.scheme)})
            << testCase.callback.toStdString();
    }

    // Only the whole scheme counts: look-alikes are ordinary callbacks.
    for (const QString& callback : {u"jarvis://ok"_s, u"data-app://ok"_s, u"view://source"_s}) {
        // The earlier cases open nothing, but each look-alike does, so the list has to be emptied
        // for every one.
        m_opened.clear();
        auto router = makeRouter();
        router.route(QString(), [] {});
        router.handle(u"quillet://x?x-success="_s + encoded(callback));
        EXPECT_EQ(m_opened, QStringList{callback});
    }
    m_opened.clear();

    // A refused x-error counts as absent: the error handler hears the failure instead.
    auto router = makeRouter();
    router.route<IdParameters>(QString(), [](const IdParameters&) {});
    router.handle(u"quillet://x?x-error=file:///tmp/report"_s);
    EXPECT_TRUE(m_opened.isEmpty());
    ASSERT_EQ(m_errors.size(), 1);
    EXPECT_EQ(m_errors.first().description(), u"Required parameter \"id\" not found."_s);
}

TEST_F(Router, AFailedOpenIsLogged) {
    // Set before the URL is handled, since the opener reads this member at each call.
    m_refusedScheme = u"*"_s;
    auto router = makeRouter();
    router.route(QString(), [] {});
    router.handle(u"quillet://x?x-success=cb://ok"_s);
    // The attempt is recorded although it was refused.
    EXPECT_EQ(m_opened, QStringList{u"cb://ok"_s});
    // The message names only the scheme and the reason, not the whole callback URL.
    EXPECT_EQ(
        m_log.messages("URLSchemeRouter"),
        QStringList{u"Could not open the x-success callback of the scheme \"cb\": refused by the test"_s});
}

TEST_F(Router, ASuccessThatCannotBeOpenedIsAnsweredWithAnErrorSayingWhy) {
    // Only the scheme "ok" is refused, so the error answer to "err" can still be opened.
    m_refusedScheme = u"ok"_s;
    auto router = makeRouter();
    router.route(QString(), [] { return TextOutput{u"lists"_s}; });

    router.handle(u"quillet://x?x-success=ok://done&x-error=err://failed"_s);
    // Two attempts are expected: the refused success first, then the error that reports it.
    ASSERT_EQ(m_opened.size(), 2);
    EXPECT_EQ(m_opened.first(), u"ok://done?data=lists"_s);
    // Parsed again so that the callback's address and the decoded message can be checked
    // separately.
    const QUrl answer = QUrl::fromEncoded(m_opened.last().toLatin1());
    EXPECT_EQ(answer.toString(QUrl::RemoveQuery), u"err://failed"_s);
    EXPECT_EQ(QUrlQuery(answer).queryItemValue(u"errorMessage"_s, QUrl::FullyDecoded),
              u"Could not deliver the answer: refused by the test"_s);
    EXPECT_EQ(
        m_log.messages("URLSchemeRouter"),
        QStringList{u"Could not open the x-success callback of the scheme \"ok\": refused by the test"_s});
    // The x-error callback took the report, so the handler stays silent; the count of one further
    // down relies on this list still being empty.
    EXPECT_TRUE(m_errors.isEmpty());

    // Without an x-error callback the error handler hears it.
    m_opened.clear();
    router.handle(u"quillet://x?x-success=ok://done"_s);
    EXPECT_EQ(m_opened, QStringList{u"ok://done?data=lists"_s});
    ASSERT_EQ(m_errors.size(), 1);
    EXPECT_EQ(m_errors.first().description(), u"Could not deliver the answer: refused by the test"_s);
}
