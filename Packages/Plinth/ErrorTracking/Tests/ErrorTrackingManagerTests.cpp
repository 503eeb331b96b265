/*
 * Runs the manager against a recording client, a message spy and user defaults held in memory. The
 * fixture puts all three in place before a test body runs, so a test creates a manager or calls
 * capture() and then reads what was recorded. Errors are looked up in the recording client's
 * events, while launch messages are looked up in the spy, because the manager sends them through
 * ErrorCaptureClient. The last two tests use no fixture and check the spy and the live capture
 * client on their own.
 */
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/ErrorReporting/ErrorReporting.h"
#include "Platform/ErrorReporting/RecordingErrorReportingClient.h"
#include "Platform/System/OperatingSystem.h"
#include "Platform/UserDefaults/UserDefaults.h"
#include "Plinth/AppDetails/AppDetails.h"
#include "Plinth/ErrorTracking/ErrorCaptureClient.h"
#include "Plinth/ErrorTracking/ErrorCaptureSpy.h"
#include "Plinth/ErrorTracking/ErrorTrackingManager.h"
#include "Plinth/ErrorTracking/ErrorTrackingReporter.h"

using Platform::UserDefaults;
using Platform::ErrorReporting::ClientOverride;
using Platform::ErrorReporting::RecordingClient;

namespace {

const QString endpoint = QStringLiteral("https://k3y@errors.example.com/42-Debian_12.5-0.1.0");

// Member order matters: each override is declared after the object it puts in place. Members are
// destroyed in reverse, so an override ends before the fixture lets go of its recorder.
class ErrorTrackingManagerTest : public ::testing::Test {
protected:
    // Fresh defaults for each test keep a launch marker stored by one test from silencing the
    // launch message in another.
    void SetUp() override { UserDefaults::setStandardForTesting(UserDefaults::inMemory()); }
    void TearDown() override { UserDefaults::resetStandardForTesting(); }

    // A missing context also comes back as an empty map, so a test that cares about the difference
    // has to check contains() as well.
    QVariantMap metadataOf(int eventIndex) const {
        return m_client->events().at(eventIndex).contexts.value(QStringLiteral("Custom Metadata"));
    }

    std::shared_ptr<RecordingClient> m_client = std::make_shared<RecordingClient>();
    ClientOverride m_override{m_client};
    std::shared_ptr<ErrorCaptureSpy> m_spy = std::make_shared<ErrorCaptureSpy>();
    // Diverts messages sent through ErrorCaptureClient::current() to the spy, which keeps launch
    // messages out of the recording client's events.
    ErrorCaptureClient::Override m_captureOverride{ErrorCaptureSpy::client(m_spy)};
};

// The number becomes both the error's code and part of its text, so errors with different numbers
// compare as different and the code tells which capture an event came from.
Error numberedError(int number) {
    return Error(QStringLiteral("SampleError"), number, QStringLiteral("Failure %1").arg(number));
}

} // namespace

// Goes through all four combinations of the two flags; only a beta that is not a dev build is
// sampled at 1.0.
TEST_F(ErrorTrackingManagerTest, BuildFlagsChooseEnvironmentAndTracesSampleRate) {
    const struct {
        bool isDevBuild;
        bool isBetaBuild;
        const char* environment;
        double sampleRate;
    } cases[] = {
        {true, true, "Dev Beta", 0.25},
        {false, true, "Beta", 1.0},
        {true, false, "Dev", 0.25},
        {false, false, "Production", 0.25},
    };
    for (const auto& entry : cases) {
        // Each round starts the same recording client again, so the options read below are
        // expected to be those of the latest start.
        const ErrorTrackingManager manager(endpoint, entry.isDevBuild, entry.isBetaBuild,
                                           QStringLiteral("1.0"), false);
        const auto options = m_client->startedOptions();
        ASSERT_TRUE(options.has_value());
        EXPECT_EQ(options->environment, QString::fromLatin1(entry.environment)) << entry.environment;
        EXPECT_EQ(options->tracesSampleRate, entry.sampleRate) << entry.environment;
    }
}

TEST_F(ErrorTrackingManagerTest, StartsTheClientOnceWithTheApplicationsSettings) {
    // The launch message is turned off, so the test sees the effect of the start alone.
    const ErrorTrackingManager manager(endpoint, false, false, AppDetails::versionWithBuild(), false);
    ASSERT_EQ(m_client->startCount(), 1);
    const auto options = *m_client->startedOptions();
    EXPECT_FALSE(options.debug);
    EXPECT_EQ(options.distribution, AppDetails::buildNumber());
    EXPECT_EQ(options.endpoint, endpoint);
    EXPECT_EQ(manager.dsn(), endpoint);
    EXPECT_FALSE(options.enableAppHangTracking);
    EXPECT_FALSE(options.enableCoreDataTracing);
    EXPECT_TRUE(options.enableCaptureFailedRequests);
    EXPECT_FALSE(options.enableFileIOTracing);
    EXPECT_TRUE(options.enableMetricKit);
    EXPECT_TRUE(options.enableAsyncStackTraces);
    EXPECT_EQ(options.releaseName, AppDetails::versionWithBuild() + QLatin1Char(' ') +
                                       Platform::System::currentOperatingSystem().name);
}

// Three captures in a row show that a context does not leak into the next event: the second must
// not keep "workflow", and the third, with no metadata, must not keep "attempt".
TEST_F(ErrorTrackingManagerTest, EachCaptureCarriesItsOwnCustomMetadataAndAnEmptyOneReplacesThePrevious) {
    const ErrorTrackingManager manager(endpoint, false, false, QStringLiteral("1.0"), false);
    ErrorTrackingManager::capture(numberedError(1), {{QStringLiteral("workflow"), QStringLiteral("Resize")}});
    ErrorTrackingManager::capture(numberedError(2), {{QStringLiteral("attempt"), 2}});
    ErrorTrackingManager::capture(numberedError(3), {});

    const auto events = m_client->events();
    ASSERT_EQ(events.size(), 3);
    EXPECT_EQ(events[0].error, numberedError(1));
    EXPECT_EQ(metadataOf(0), (QVariantMap{{QStringLiteral("workflow"), QStringLiteral("Resize")}}));
    EXPECT_EQ(metadataOf(1), (QVariantMap{{QStringLiteral("attempt"), 2}}));
    // Checked apart from the emptiness below: the context has to be filed even when it has no
    // entries, since that is what clears the previous one.
    EXPECT_TRUE(events[2].contexts.contains(QStringLiteral("Custom Metadata")));
    EXPECT_TRUE(metadataOf(2).isEmpty());
}

// Guards the rule that setting the context and capturing the error happen as one step; if they
// were separate, an event could carry the number of another thread.
TEST_F(ErrorTrackingManagerTest, CapturesFromSeveralThreadsNeverMixTheirMetadata) {
    const ErrorTrackingManager manager(endpoint, false, false, QStringLiteral("1.0"), false);
    std::vector<std::thread> threads;
    for (int thread = 0; thread < 4; ++thread) {
        threads.emplace_back([thread] {
            for (int index = 0; index < 50; ++index) {
                // Unique across threads, because index stays below 100: thread 3 at index 49 gives
                // 349, and no other pair does.
                const int number = thread * 100 + index;
                ErrorTrackingManager::capture(numberedError(number), {{QStringLiteral("number"), number}});
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    const auto events = m_client->events();
    // Four threads with 50 captures each; none may be lost.
    ASSERT_EQ(events.size(), 200);
    for (const auto& event : events) {
        // The same number was sent as metadata and as the error's code, so a mismatch means that
        // two captures were mixed.
        EXPECT_EQ(
            event.contexts.value(QStringLiteral("Custom Metadata")).value(QStringLiteral("number")).toInt(),
            event.error->code());
    }
}

TEST_F(ErrorTrackingManagerTest, TheReporterCapturesLikeTheManager) {
    const ErrorTrackingManager manager(endpoint, false, false, QStringLiteral("1.0"), false);
    ErrorTrackingReporter reporter;
    // Called through the base class, the way code that knows only ErrorHandler uses it.
    ErrorHandler& handler = reporter;
    handler.handle(numberedError(7), {{QStringLiteral("source"), QStringLiteral("updater")}});

    const auto events = m_client->events();
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].error, numberedError(7));
    EXPECT_EQ(metadataOf(0), (QVariantMap{{QStringLiteral("source"), QStringLiteral("updater")}}));
}

TEST_F(ErrorTrackingManagerTest, TheLaunchMessageIsSentOncePerVersion) {
    const auto defaults = UserDefaults::standard();
    const QString message = QStringLiteral("Initial launch after install/update");

    // The temporary is enough, since the constructor does all the work: it finds no marker, sends
    // the message and stores "1.0 (5)".
    ErrorTrackingManager(endpoint, false, false, QStringLiteral("1.0 (5)"), true);
    EXPECT_EQ(m_spy->capturedMessages(), QStringList{message});
    EXPECT_EQ(defaults->stringForKey(ErrorTrackingManager::launchMarkerKey), QStringLiteral("1.0 (5)"));

    ErrorTrackingManager(endpoint, false, false, QStringLiteral("1.0 (5)"), true);
    EXPECT_EQ(m_spy->capturedMessages().size(), 1) << "same version: nothing more";

    // The comparison is exact: a version differing only in letter case is another version.
    defaults->set(QStringLiteral("1.0 beta"), ErrorTrackingManager::launchMarkerKey);
    // The stored "1.0 beta" does not equal "1.0 Beta", so a second message goes out and the marker
    // takes the new spelling.
    ErrorTrackingManager(endpoint, false, false, QStringLiteral("1.0 Beta"), true);
    EXPECT_EQ(m_spy->capturedMessages(), (QStringList{message, message}));
    EXPECT_EQ(defaults->stringForKey(ErrorTrackingManager::launchMarkerKey), QStringLiteral("1.0 Beta"));
}

// With tracksInitialLaunch off, the marker must not be written either; otherwise a later launch of
// 2.0 with it on would find the version already stored and send nothing.
TEST_F(ErrorTrackingManagerTest, WithoutTheLaunchMessageTheMarkerIsLeftAlone) {
    ErrorTrackingManager(endpoint, false, false, QStringLiteral("2.0"), false);
    EXPECT_TRUE(m_spy->capturedMessages().isEmpty());
    EXPECT_FALSE(UserDefaults::standard()->objectForKey(ErrorTrackingManager::launchMarkerKey).has_value());
}

// Four threads write through one shared client. The order between threads is left open, but the
// messages of each thread must appear in the order it sent them.
TEST(ErrorCaptureClient, TheSpyKeepsEachThreadsMessagesInOrder) {
    const auto spy = std::make_shared<ErrorCaptureSpy>();
    const ErrorCaptureClient client = ErrorCaptureSpy::client(spy);
    std::vector<std::thread> threads;
    for (int thread = 0; thread < 4; ++thread) {
        threads.emplace_back([&client, thread] {
            for (int index = 0; index < 100; ++index) {
                // The text carries thread and index, so "2/17" is the eighteenth message of thread
                // 2.
                client.capture(QStringLiteral("%1/%2").arg(thread).arg(index));
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    const QStringList messages = spy->capturedMessages();
    ASSERT_EQ(messages.size(), 400);
    // Holds the index expected next from each thread. A lost, repeated or swapped message breaks
    // the count for its thread.
    int next[4] = {0, 0, 0, 0};
    for (const QString& message : messages) {
        const int thread = message.section(QLatin1Char('/'), 0, 0).toInt();
        EXPECT_EQ(message.section(QLatin1Char('/'), 1).toInt(), next[thread]++) << message.toStdString();
    }
}

TEST(ErrorCaptureClient, TheLiveValueSendsAMessageEvent) {
    const auto client = std::make_shared<RecordingClient>();
    // No ErrorCaptureClient::Override is in place here, so current() gives the live client, whose
    // message must reach the shared client replaced on this line.
    const ClientOverride override(client);
    // Started by hand, because no manager is created in this test.
    client->start({});
    ErrorCaptureClient::current().capture(QStringLiteral("hello"));

    ASSERT_EQ(client->events().size(), 1);
    EXPECT_EQ(client->events().first().message, QStringLiteral("hello"));
}
