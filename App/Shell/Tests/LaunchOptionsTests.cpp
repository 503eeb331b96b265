/*
 * Checks how command line arguments become launch options and how the host is taken out of a URL.
 * Both parts are driven by tables: the first makes one named test from each argument list, the
 * second loops over pairs inside a single test. In both, spelling counts, so capitals are neither
 * accepted for the scheme nor changed in the host.
 */
#include <gtest/gtest.h>

#include "Shell/LaunchOptions.h"
#include "Shell/URLHost.h"

namespace {

// A refusal text marks arguments that must be turned down, and the other two expectations are then
// not looked at. An empty one means that parsing must succeed.
struct LaunchCase {
    const char* name;
    QStringList arguments;
    bool launchedHidden;
    QStringList urls;
    QString refusal;
};

class LaunchOptionsParsing : public ::testing::TestWithParam<LaunchCase> {};

} // namespace

TEST_P(LaunchOptionsParsing, TakesHiddenAndQuilletURLsAndRefusesTheRest) {
    const LaunchCase& c = GetParam();
    const auto parsed = LaunchOptions::parse(c.arguments);
    if (!c.refusal.isEmpty()) {
        // The result holds either the options or the refusal text. std::get throws on the wrong
        // one, so the kind is asserted first.
        ASSERT_TRUE(std::holds_alternative<QString>(parsed));
        EXPECT_EQ(std::get<QString>(parsed), c.refusal);
        return;
    }
    // The message is evaluated only when the assertion fails, and then the variant does hold the
    // text.
    ASSERT_TRUE(std::holds_alternative<LaunchOptions>(parsed)) << qPrintable(std::get<QString>(parsed));
    EXPECT_EQ(std::get<LaunchOptions>(parsed).launchedHidden, c.launchedHidden);
    EXPECT_EQ(std::get<LaunchOptions>(parsed).urls, c.urls);
}

// The function at the end turns each case name into part of the test's name, so names must be
// unique and free of spaces. URLsInOrder puts the option between two URLs to show that its
// position does not matter and that the URLs keep their order.
INSTANTIATE_TEST_SUITE_P(
    Arguments, LaunchOptionsParsing,
    ::testing::Values(
        LaunchCase{"Nothing", {}, false, {}, {}},
        LaunchCase{"Hidden", {QStringLiteral("--hidden")}, true, {}, {}},
        LaunchCase{"URLsInOrder",
                   {QStringLiteral("quillet://workflows?x-success=cb://x"), QStringLiteral("--hidden"),
                    QStringLiteral("quillet://run-workflow?id=WF-1")},
                   true,
                   {QStringLiteral("quillet://workflows?x-success=cb://x"),
                    QStringLiteral("quillet://run-workflow?id=WF-1")},
                   {}},
        LaunchCase{"UnknownOption",
                   {QStringLiteral("--verbose")},
                   false,
                   {},
                   QStringLiteral("unknown option --verbose")},
        LaunchCase{"OtherScheme",
                   {QStringLiteral("file:///etc/passwd")},
                   false,
                   {},
                   QStringLiteral("not a quillet: URL: file:///etc/passwd")},
        LaunchCase{"SchemeInOtherCase",
                   {QStringLiteral("Quillet://workflows")},
                   false,
                   {},
                   QStringLiteral("not a quillet: URL: Quillet://workflows")},
        LaunchCase{"LineBreakInURL",
                   {QStringLiteral("quillet://workflows\nopen quillet://x")},
                   false,
                   {},
                   QStringLiteral("not a quillet: URL: quillet://workflows\nopen quillet://x")}),
    [](const ::testing::TestParamInfo<LaunchCase>& param) { return std::string(param.param.name); });

TEST(URLHost, IsTheHostAsSpelledOrNone) {
    // The user name, port, path, query and fragment are cut off, so user@workflows:80/x gives
    // workflows. A host needs the two slashes right after the scheme's colon; a :// further on,
    // inside a query, does not count.
    const std::vector<std::pair<QString, std::optional<QString>>> cases{
        {QStringLiteral("quillet://run-workflow?id=1"), QStringLiteral("run-workflow")},
        {QStringLiteral("quillet://Run-Workflow/?id=1"), QStringLiteral("Run-Workflow")},
        {QStringLiteral("quillet://workflows#top"), QStringLiteral("workflows")},
        {QStringLiteral("quillet://user@workflows:80/x"), QStringLiteral("workflows")},
        {QStringLiteral("quillet:workflows"), std::nullopt},
        {QStringLiteral("quillet:///workflows"), std::nullopt},
        {QStringLiteral("://workflows"), std::nullopt},
        {QStringLiteral("quillet:?id=X&next=a://run-workflow"), std::nullopt},
        {QStringLiteral("quillet:/x?next=cb://workflows"), std::nullopt},
        {QStringLiteral("quil let://run-workflow"), std::nullopt},
    };
    for (const auto& [url, host] : cases) {
        // Both sides are optionals, so a missing host differs from an empty one.
        EXPECT_EQ(URLHost::of(url), host) << qPrintable(url);
    }
}
