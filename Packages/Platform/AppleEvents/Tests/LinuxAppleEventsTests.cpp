#include <gtest/gtest.h>

#include "Concurrency/Task.h"
#include "Concurrency/Testing/TestClockScope.h"
#include "Platform/AppleEvents/LinuxAppleEvents.h"
#include "TestSupport/FakeCommandLineTool.h"
#include "TestSupport/TemporaryHome.h"

using Platform::AppleEvents;
using Platform::AppleScriptOutcome;
using Platform::LinuxAppleEvents;

namespace {

const QString shortcutsEvents = QStringLiteral("com.apple.shortcuts.events");

} // namespace

TEST(LinuxAppleEvents, AnswersTheConsentQueryAsForATargetThatIsNotRunning) {
    Concurrency::TestClockScope clock;
    LinuxAppleEvents appleEvents;
    // The task is inspected without being awaited, so it must already be complete when the call
    // returns.
    const auto opening = appleEvents.openTargetApplication(shortcutsEvents);
    EXPECT_TRUE(opening.isFinished()) << "there is no target to wait for";
    // Both values must give the same code, since there is nobody to ask on Linux.
    for (const bool askUser : {false, true}) {
        EXPECT_EQ(appleEvents.determinePermissionToAutomate(shortcutsEvents, askUser),
                  AppleEvents::procNotFound);
    }
}

TEST(LinuxAppleEvents, ScriptsFailWithErrorInformationSayingWhy) {
    LinuxAppleEvents appleEvents;
    const AppleScriptOutcome outcome =
        appleEvents.executeAppleScript(QStringLiteral("tell application \"Finder\""));
    ASSERT_EQ(outcome.kind, AppleScriptOutcome::Kind::Failed);
    EXPECT_TRUE(outcome.errorInfo.value(QStringLiteral("NSAppleScriptErrorMessage"))
                    .toString()
                    .startsWith(QStringLiteral("AppleScript is not available on Linux")));
    EXPECT_EQ(outcome.errorInfo.value(QStringLiteral("NSAppleScriptErrorNumber")).toInt(),
              LinuxAppleEvents::scriptingUnavailable);
}

TEST(LinuxAppleEvents, ResettingConsentRunsTheToolWithAnArgumentListAndWaitsForIt) {
    TestSupport::FakeCommandLineTool tool;
    // A failing exit says nothing: only a tool that cannot start is an error.
    tool.setExitStatus(3);
    LinuxAppleEvents appleEvents(tool.path());
    // The semicolon, spaces and tilde would mean something to a shell. Arriving below as one
    // unchanged argument shows that the tool is started from a list and not from a command line.
    const QString bundleID = QStringLiteral("co.ferrowin.Quillet; rm -rf ~");

    EXPECT_EQ(appleEvents.resetAutomationConsent(bundleID), std::nullopt);

    // Read straight after the reset: without the wait for the tool to finish, its record might not
    // be there yet.
    const auto calls = tool.calls();
    ASSERT_EQ(calls.size(), 1) << "recorded before the call returned";
    EXPECT_EQ(calls[0].arguments,
              (QStringList{QStringLiteral("reset"), QStringLiteral("AppleEvents"), bundleID}));
}

TEST(LinuxAppleEvents, AMissingConsentToolIsTheStartError) {
    // The parent folder is absent too, so the process cannot start and the error path is taken.
    const QString missing = TestSupport::currentHome().path() + QStringLiteral("/no-such/tccutil");
    LinuxAppleEvents appleEvents(missing);
    const auto error = appleEvents.resetAutomationConsent(QStringLiteral("co.ferrowin.Quillet"));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->domain(), QStringLiteral("ProcessError"));
    EXPECT_TRUE(error->description().startsWith(QStringLiteral("Unable to start ") + missing))
        << error->description().toStdString();
}

TEST(LinuxAppleEvents, TheSharedInstanceIsTheLiveOneUntilReplaced) {
    // Empties the slot first, so an instance set earlier in the process cannot be taken for the
    // live one.
    AppleEvents::setShared(nullptr);
    EXPECT_NE(dynamic_cast<LinuxAppleEvents*>(AppleEvents::shared().get()), nullptr);
    EXPECT_EQ(AppleEvents::shared(), AppleEvents::shared());
    auto replacement = std::make_shared<LinuxAppleEvents>(QStringLiteral("/nowhere"));
    AppleEvents::setShared(replacement);
    EXPECT_EQ(AppleEvents::shared(), replacement);
    // The slot outlives this test, so the replacement is dropped for whatever runs next.
    AppleEvents::setShared(nullptr);
}
