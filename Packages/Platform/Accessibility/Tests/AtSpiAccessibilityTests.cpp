/*
 * Checks how AtSpiAccessibility behaves when there is no accessibility bus to talk to, and how
 * D-Bus error types turn into AX result codes. The class is given a session connection that is
 * either dead or leads to a bus without services, and is then taken through trust, reads and
 * observers. Failures have to come back as result codes, without a display or a GTK process being
 * involved.
 */
#include <QDBusConnection>

#include <gtest/gtest.h>

#include "Platform/Accessibility/AXNames.h"
#include "Platform/Accessibility/AtSpiAccessibility.h"
#include "Platform/Accessibility/AtSpiErrors.h"
#include "Platform/UnifiedLog/LogCapture.h"
#include "TestSupport/PrivateSessionBus.h"

using namespace Platform;

TEST(AtSpiErrors, BusErrorsBecomeAXResultCodes) {
    struct Case {
        QDBusError::ErrorType error;
        AXError expected;
    };
    // No answer or no partner gives cannotComplete, a missing object invalidUIElement, a missing
    // member or interface attributeUnsupported. Errors that say nothing more precise end as
    // failure.
    const QList<Case> cases = {
        {QDBusError::NoReply, AXError::cannotComplete},
        {QDBusError::Timeout, AXError::cannotComplete},
        {QDBusError::ServiceUnknown, AXError::cannotComplete},
        {QDBusError::Disconnected, AXError::cannotComplete},
        {QDBusError::UnknownObject, AXError::invalidUIElement},
        {QDBusError::UnknownProperty, AXError::attributeUnsupported},
        {QDBusError::UnknownMethod, AXError::attributeUnsupported},
        {QDBusError::UnknownInterface, AXError::attributeUnsupported},
        {QDBusError::InvalidArgs, AXError::illegalArgument},
        {QDBusError::AccessDenied, AXError::failure},
        {QDBusError::Failed, AXError::failure},
    };
    for (const Case& c : cases) {
        // The loop shares one assertion, so the number of the error type tells which row failed.
        SCOPED_TRACE(static_cast<int>(c.error));
        EXPECT_EQ(axErrorFor(c.error), c.expected);
    }
}

// Without a session bus, or on one where no accessibility bus can start, nothing is trusted, every read
// and registration cannot complete, and the log says why once.
TEST(AtSpiAccessibility, WithoutAnAccessibilityBusNothingCompletesAndTheLogSaysWhyOnce) {
    TestSupport::PrivateSessionBus withoutServices;
    ASSERT_TRUE(withoutServices.isRunning());
    struct Case {
        const char* name;
        QDBusConnection sessionBus;
        QString logged;
    };
    // connectToBus() returns a connection object even for a path that does not exist; it is merely
    // not connected, and the class has to notice that itself.
    const QList<Case> cases = {
        {"no session bus",
         QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                       QStringLiteral("no-bus")),
         QStringLiteral("No session bus: accessibility is unavailable")},
        {"no accessibility bus on the session bus", withoutServices.connect(),
         QStringLiteral("The accessibility bus does not answer (org.freedesktop.DBus.Error.ServiceUnknown): "
                        "accessibility is unavailable")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made before the object under test, so that lines written by its constructor are captured
        // too.
        UnifiedLog::LogCapture log;
        AtSpiAccessibility accessibility(c.sessionBus);

        EXPECT_FALSE(accessibility.isProcessTrusted());
        EXPECT_FALSE(accessibility.isProcessTrustedWithOptions(true));
        const AXUIElement application = accessibility.createApplication(4242);
        EXPECT_EQ(accessibility.copyAttributeValue(application, AXAttribute::focusedWindow).error,
                  AXError::cannotComplete);
        // Creating an observer succeeds without a bus; the lack of one shows at addNotification().
        // The failed registration leaves nothing behind, so the removal finds none.
        const AXObserverCreation made = accessibility.createObserver(4242, {});
        ASSERT_EQ(made.error, AXError::success);
        EXPECT_EQ(accessibility.addNotification(*made.observer, application, AXNotification::titleChanged),
                  AXError::cannotComplete);
        EXPECT_EQ(accessibility.removeNotification(*made.observer, application, AXNotification::titleChanged),
                  AXError::notificationNotRegistered);

        // Comparing with a list of one checks the count as well as the text: several calls failed
        // above, but only one line may result.
        EXPECT_EQ(log.messages("Accessibility"), QStringList{c.logged});
    }
    // Qt keeps a named connection until it is disconnected by its name.
    QDBusConnection::disconnectFromBus(QStringLiteral("no-bus"));
}

TEST(AtSpiAccessibility, RefusesWhatItCannotObserve) {
    // Uses a name of its own, because connectToBus() returns the existing connection for a name
    // already in use.
    AtSpiAccessibility accessibility(QDBusConnection::connectToBus(
        QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("no-bus-2")));
    EXPECT_EQ(accessibility.createObserver(0, {}).error, AXError::illegalArgument);
    const AXObserverCreation made = accessibility.createObserver(4242, {});
    ASSERT_TRUE(made.observer);
    // The bus is missing here too, yet the answer is notificationUnsupported and not
    // cannotComplete: the name is judged before the bus is needed.
    EXPECT_EQ(accessibility.addNotification(*made.observer, accessibility.createApplication(4242),
                                            QStringLiteral("AXMoved")),
              AXError::notificationUnsupported);
    QDBusConnection::disconnectFromBus(QStringLiteral("no-bus-2"));
}
