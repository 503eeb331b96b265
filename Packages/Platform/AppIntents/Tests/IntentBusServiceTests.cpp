/*
 * Publishes an IntentBusService on a bus started for the test and calls it over another
 * connection, so that requests and replies pass through D-Bus itself. The sample supplies the
 * registry, and the tests set its fields to steer the intents and read them to see what an intent
 * received. Service and caller share one thread, so waiting for an answer has to keep the event
 * loop running. A service must be published before it is called, and it gives up its name when it
 * is destroyed. The last test needs no bus and so does without the fixture.
 */
#include <functional>

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>

#include "Platform/AppIntents/IntentBusService.h"
#include "Platform/AppIntents/Tests/SampleIntents.h"
#include "TestSupport/PrivateSessionBus.h"

using Platform::AppIntents::IntentBusService;

namespace {

// Used for both publishing and calling, so the two sides cannot drift apart.
const QString serviceName = QStringLiteral("org.example.Sample");
const QString objectPath = QStringLiteral("/org/example/Sample");
const QString interfaceName = QStringLiteral("org.example.Sample.Intents");

// GoogleTest builds a new fixture for each test, so neither a name owned on the bus nor a change
// to the sample carries over into the next one.
class IntentBusServiceTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so a machine without the daemon gives
    // this one message instead of a series of timeouts.
    void SetUp() override { ASSERT_TRUE(m_bus.isRunning()) << "needs dbus-daemon"; }

    // Calls the method from another connection, as another program would, and waits for the answer.
    QDBusMessage call(const QString& method, const QVariantList& arguments = {}) {
        QDBusMessage message = QDBusMessage::createMethodCall(serviceName, objectPath, interfaceName, method);
        message.setArguments(arguments);
        // Sent without blocking, because the service answers from the event loop of this same
        // thread: a blocking call would hold up the very answer it waits for.
        QDBusPendingCall pending = m_client.asyncCall(message);
        // Turns the event loop for up to 10000 ms. After a timeout the test goes on with an
        // invalid message, which the callers' checks of the message type then report.
        EXPECT_TRUE(QTest::qWaitFor([&] { return pending.isFinished(); }, 10000)) << method.toStdString();
        return pending.reply();
    }

    // The order of the members matters: m_client connects through m_bus while it is initialised,
    // and is destroyed before it.
    TestSupport::PrivateSessionBus m_bus;
    QDBusConnection m_client = m_bus.connect();
    AppIntentsTesting::SampleIntents m_sample;
};

} // namespace

TEST_F(IntentBusServiceTest, EachIntentIsAMethodWithTextArgumentsAndAnswersItsResult) {
    IntentBusService service(m_sample.registry(), interfaceName);
    ASSERT_EQ(service.publish(m_bus.connect(), serviceName, objectPath),
              IntentBusService::PublishResult::published);

    const QDBusMessage colours = call(QStringLiteral("Colours"), {QStringLiteral("light")});
    ASSERT_EQ(colours.type(), QDBusMessage::ReplyMessage) << colours.errorMessage().toStdString();
    // The signature is checked apart from the values because toStringList would also turn a single
    // text into a list of one.
    EXPECT_EQ(colours.signature(), QStringLiteral("as"));
    EXPECT_EQ(colours.arguments().value(0).toStringList(),
              (QStringList{QStringLiteral("Ivory"), QStringLiteral("Sky")}));

    // This intent has no result value, so its reply is empty and only the sample's notes show that
    // it ran and that the second argument arrived as "tag".
    const QDBusMessage note = call(QStringLiteral("Note"), {QStringLiteral("milk"), QStringLiteral("shop")});
    ASSERT_EQ(note.type(), QDBusMessage::ReplyMessage) << note.errorMessage().toStdString();
    EXPECT_TRUE(note.arguments().isEmpty());
    ASSERT_EQ(m_sample.notes.size(), 1);
    EXPECT_EQ(m_sample.notes.front().value(QStringLiteral("tag")), QStringLiteral("shop"));

    // Introspection belongs to a standard interface and not to the service's own, so the call
    // helper, which is bound to interfaceName, cannot be used.
    QDBusMessage introspection = QDBusMessage::createMethodCall(
        serviceName, objectPath, QStringLiteral("org.freedesktop.DBus.Introspectable"),
        QStringLiteral("Introspect"));
    QDBusPendingCall pending = m_client.asyncCall(introspection);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pending.isFinished(); }, 10000));
    const QString xml = pending.reply().arguments().value(0).toString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<method name=\"Colours\">"))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<arg name=\"tag\" type=\"s\" direction=\"in\"/>")))
        << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<method name=\"IntentMetadata\">"))) << xml.toStdString();
}

// Guards the reuse of converted texts between replies: whatever happened to the list since the
// last call, the answer must match its present content.
TEST_F(IntentBusServiceTest, AKeptListIsAnsweredAsItIsAtEachCall) {
    IntentBusService service(m_sample.registry(), interfaceName);
    ASSERT_EQ(service.publish(m_bus.connect(), serviceName, objectPath),
              IntentBusService::PublishResult::published);
    // Each step leaves the kept list as it was, changes it in place, replaces it, or answers another list
    // in between.
    const struct {
        // The rows build on each other and must stay in this order. "replaced" leaves only Linen
        // in the light list, which is why the row after the dark one expects Linen again.
        const char* step;
        // Runs just before the call and alters the sample behind the already published service.
        // QStringList shares its data between copies, so an append while another copy holds the
        // old data gives this list new data.
        std::function<void()> change;
        QString shade;
        QStringList answer;
    } rows[] = {
        {"first", [] {}, QStringLiteral("light"), {QStringLiteral("Ivory"), QStringLiteral("Sky")}},
        {"again", [] {}, QStringLiteral("light"), {QStringLiteral("Ivory"), QStringLiteral("Sky")}},
        {"changed in place",
         [&] { m_sample.lightColours.append(QStringLiteral("\u00C9cru \u226B Sand")); },
         QStringLiteral("light"),
         {QStringLiteral("Ivory"), QStringLiteral("Sky"), QStringLiteral("\u00C9cru \u226B Sand")}},
        {"replaced",
         [&] { m_sample.lightColours = {QStringLiteral("Linen")}; },
         QStringLiteral("light"),
         {QStringLiteral("Linen")}},
        {"another list", [] {}, QStringLiteral("dark"), {QStringLiteral("Navy")}},
        {"the kept one after it", [] {}, QStringLiteral("light"), {QStringLiteral("Linen")}},
        {"emptied", [&] { m_sample.lightColours.clear(); }, QStringLiteral("light"), {}},
    };
    for (const auto& row : rows) {
        row.change();
        const QDBusMessage answer = call(QStringLiteral("Colours"), {row.shade});
        ASSERT_EQ(answer.type(), QDBusMessage::ReplyMessage) << row.step;
        // Matters most for the emptied list: a reply without any argument would also read as an
        // empty list, but would not have the signature "as".
        EXPECT_EQ(answer.signature(), QStringLiteral("as")) << row.step;
        EXPECT_EQ(answer.arguments().value(0).toStringList(), row.answer) << row.step;
    }
}

TEST_F(IntentBusServiceTest, FailuresAndBadCallsAnswerADBusErrorNamingTheReason) {
    // Makes the intent itself fail, though only for calls that get as far as running it. "grey" is
    // refused by the check before that and so gives InvalidArgs, not LightsOut.
    m_sample.lightsOut = true;
    IntentBusService service(m_sample.registry(), interfaceName);
    ASSERT_EQ(service.publish(m_bus.connect(), serviceName, objectPath),
              IntentBusService::PublishResult::published);
    // Besides the intent's own failure, the rows cover a text outside the options, a number where
    // a text belongs, a missing argument, an argument too many for IntentMetadata and an unknown
    // method.
    const struct {
        QString method;
        QVariantList arguments;
        QString errorName;
    } rows[] = {
        {QStringLiteral("Colours"), {QStringLiteral("dark")}, QStringLiteral("org.example.Error.LightsOut")},
        {QStringLiteral("Colours"),
         {QStringLiteral("grey")},
         QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs")},
        {QStringLiteral("Colours"), {42}, QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs")},
        {QStringLiteral("Colours"), {}, QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs")},
        {QStringLiteral("IntentMetadata"),
         {QStringLiteral("x")},
         QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs")},
        {QStringLiteral("Paint"), {}, QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod")},
    };
    for (const auto& row : rows) {
        const QDBusMessage answer = call(row.method, row.arguments);
        EXPECT_EQ(answer.type(), QDBusMessage::ErrorMessage) << row.method.toStdString();
        EXPECT_EQ(answer.errorName(), row.errorName) << row.method.toStdString();
        EXPECT_FALSE(answer.errorMessage().isEmpty()) << row.method.toStdString();
    }
    // The rows only ask for some message; this shows that the intent's own sentence reaches the
    // caller unchanged.
    EXPECT_EQ(call(QStringLiteral("Colours"), {QStringLiteral("dark")}).errorMessage(),
              QStringLiteral("The lights are out"));
}

TEST_F(IntentBusServiceTest, TheMetadataMethodAnswersTheRegistrysDescriptionAsJSON) {
    IntentBusService service(m_sample.registry(), interfaceName);
    ASSERT_EQ(service.publish(m_bus.connect(), serviceName, objectPath),
              IntentBusService::PublishResult::published);
    const QDBusMessage answer = call(QStringLiteral("IntentMetadata"));
    ASSERT_EQ(answer.type(), QDBusMessage::ReplyMessage) << answer.errorMessage().toStdString();
    EXPECT_EQ(answer.signature(), QStringLiteral("s"));
    // Parsed before comparing, so that spacing and the order of keys in the text do not matter.
    const QJsonDocument json = QJsonDocument::fromJson(answer.arguments().value(0).toString().toUtf8());
    EXPECT_EQ(json.object(), m_sample.registry().metadata());
}

TEST_F(IntentBusServiceTest, TheNameIsOwnedOnceAndGivenBack) {
    // Held by pointer so that it can be destroyed in the middle of the test, while the second
    // service lives on.
    auto first = std::make_unique<IntentBusService>(m_sample.registry(), interfaceName);
    ASSERT_EQ(first->publish(m_bus.connect(), serviceName, objectPath),
              IntentBusService::PublishResult::published);
    IntentBusService second(m_sample.registry(), interfaceName);
    EXPECT_EQ(second.publish(m_bus.connect(), serviceName, objectPath),
              IntentBusService::PublishResult::nameTaken);
    EXPECT_EQ(call(QStringLiteral("Colours"), {QStringLiteral("light")}).type(), QDBusMessage::ReplyMessage)
        << "the first still answers";

    // Destroying the service, without a call to unpublish, has to release the name. The client
    // asks the bus itself, not the service, whether the name still has an owner.
    first.reset();
    EXPECT_FALSE(m_client.interface()->isServiceRegistered(serviceName).value());
    // The same object succeeds now, so a refused attempt leaves a service able to publish later.
    EXPECT_EQ(second.publish(m_bus.connect(), serviceName, objectPath),
              IntentBusService::PublishResult::published);
}

TEST(IntentBusService, WithoutABusNothingIsPublished) {
    AppIntentsTesting::SampleIntents sample;
    IntentBusService service(sample.registry(), interfaceName);
    // No connection was ever opened under this name, so Qt gives a QDBusConnection that is not
    // connected.
    EXPECT_EQ(service.publish(QDBusConnection(QStringLiteral("never-connected")), serviceName, objectPath),
              IntentBusService::PublishResult::noBus);
}
