/*
 * Runs AtSpiAccessibility against a real accessibility bus and real GTK windows. The suite starts
 * one private session bus and asks it once for the accessibility bus; each test then gets its own
 * AtSpiAccessibility on that bus. A test launches an editor process, turns its process identifier
 * into an application element, and goes from there to the focused window and its attributes.
 * Commands written to the editor's standard input change its windows, and the resulting events
 * come back through an observer. The waits use QTest::qWaitFor(), which keeps the Qt event loop
 * running so that bus traffic and process output can move meanwhile.
 */
#include <csignal>
#include <memory>

#include <QDBusReply>
#include <QProcess>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include "Platform/Accessibility/AXNames.h"
#include "Platform/Accessibility/AtSpiAccessibility.h"
#include "TestSupport/PrivateSessionBus.h"

using namespace Platform;
using TestSupport::PrivateSessionBus;

namespace {

// Upper limit of a single wait: 10 seconds. The waits end as soon as their condition holds, so a
// passing run does not take this long.
constexpr int answerMilliseconds = 10000;

// The stand-in Shortcuts editor (a GTK window) on the private session bus and the display of the tests.
class ShortcutsEditor {
public:
    // Returns once the process runs, not once its window is on the screen; focusedWindow() bridges
    // that gap.
    ShortcutsEditor(const PrivateSessionBus& bus, const QStringList& arguments) {
        QProcessEnvironment environment = bus.environment();
        // The tests compare window positions in screen coordinates on an X11 display, so GTK must
        // not pick another backend such as Wayland.
        environment.insert(QStringLiteral("GDK_BACKEND"), QStringLiteral("x11"));
        m_process.setProcessEnvironment(environment);
        // GTK's warnings on standard error show up in the output of the test.
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(QUILLET_SHORTCUTS_EDITOR), arguments);
        m_process.waitForStarted();
    }

    // Closing the input first lets the editor end by itself; it is killed only if it still runs
    // after 10 seconds. The destructor waits for the end in both cases, because a test reads from
    // a window right after destroying its editor.
    ~ShortcutsEditor() {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(answerMilliseconds)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    // QProcess gives 0 when no process runs, so read this while the editor is alive.
    qint64 processIdentifier() const { return m_process.processId(); }
    // The newline ends the command. write() only buffers the bytes; they leave while the event
    // loop runs, which the wait after each send() provides.
    void send(const QString& command) { m_process.write((command + QLatin1Char('\n')).toUtf8()); }

private:
    QProcess m_process;
};

// One call of the observer's callback, kept so that the test can query the element after the wait.
struct Received {
    AXUIElement element;
    QString notification;
};

} // namespace

// The desktop's own accessibility bus (at-spi-bus-launcher and its registry), started by the private
// session bus on the first call, and real GTK windows on the test display.
class AtSpiAccessibilityLive : public ::testing::Test {
protected:
    // Runs once, before the first test. Failures are stored here rather than asserted, so that
    // SetUp() can report them, with the reason, in each test.
    static void SetUpTestSuite() {
        s_bus = std::make_unique<PrivateSessionBus>(QStringList{}, PrivateSessionBus::Services::alsoDesktop);
        if (!s_bus->isRunning()) {
            return;
        }
        const QDBusReply<QString> address = s_bus->startAccessibilityBus(answerMilliseconds);
        if (address.isValid()) {
            s_accessibilityBus = address.value();
        } else {
            s_failure = address.error().name() + QStringLiteral(": ") + address.error().message();
        }
    }

    // Without this the static pointer would hold the bus until static destruction, after main()
    // has returned.
    static void TearDownTestSuite() { s_bus.reset(); }

    // A failed ASSERT here keeps gtest from running the test body, so the tests use s_bus and
    // m_accessibility without checking them.
    void SetUp() override {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "these tests need a display (label x11)";
        ASSERT_TRUE(s_bus && s_bus->isRunning()) << "dbus-daemon did not start";
        ASSERT_FALSE(s_accessibilityBus.isEmpty())
            << "the accessibility bus (at-spi2-core) did not start: " << s_failure.toStdString();
        m_accessibility = std::make_unique<AtSpiAccessibility>(s_bus->connect());
    }

    // The caller owns the process: dropping the pointer ends the editor, so hold it for as long as
    // its windows are read.
    std::unique_ptr<ShortcutsEditor> startEditor(const QStringList& arguments) {
        return std::make_unique<ShortcutsEditor>(*s_bus, arguments);
    }

    // The focused window once the application shows one.
    std::optional<AXUIElement> focusedWindow(const AXUIElement& application) {
        // Each round reads the attribute anew, because a process that has just started may have no
        // window to offer yet. After the time limit the result is empty, so callers have to assert
        // on it.
        std::optional<AXUIElement> window;
        (void)QTest::qWaitFor(
            [&] {
                window =
                    m_accessibility->copyAttributeValue(application, AXAttribute::focusedWindow).element();
                return window.has_value();
            },
            answerMilliseconds);
        return window;
    }

    // An unset optional means that no text was read; an empty text is a set optional. The test of
    // the untitled window depends on that difference.
    std::optional<QString> text(const AXUIElement& element, const QString& attribute) {
        return m_accessibility->copyAttributeValue(element, attribute).text();
    }

    // These belong to the suite, while gtest makes a new fixture object, and with it a new
    // m_accessibility, for each test.
    static inline std::unique_ptr<PrivateSessionBus> s_bus;
    static inline QString s_accessibilityBus;
    static inline QString s_failure;
    std::unique_ptr<AtSpiAccessibility> m_accessibility;
};

TEST_F(AtSpiAccessibilityLive, TrustIsTheBusStatusAndThePromptTurnsItOn) {
    // Needs a bus on which accessibility has not been turned on yet. The bus is shared, so this
    // test stands first, and gtest keeps the order of declaration unless told to shuffle. Asking
    // with false between the two checks shows that a question without a prompt changes nothing.
    EXPECT_FALSE(m_accessibility->isProcessTrusted());
    EXPECT_FALSE(m_accessibility->isProcessTrustedWithOptions(false));
    EXPECT_FALSE(m_accessibility->isProcessTrusted());

    // The prompt answers the trust of the moment; the request shows in a later check.
    EXPECT_FALSE(m_accessibility->isProcessTrustedWithOptions(true));
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_accessibility->isProcessTrusted(); }, answerMilliseconds));
    EXPECT_TRUE(m_accessibility->isProcessTrustedWithOptions(true));
}

TEST_F(AtSpiAccessibilityLive, ReadsTheEditorWindowOfTheApplicationOfAProcess) {
    // The geometry is x, y, width, height: 100,80,640,480 must come back as position (100, 80) and
    // size 640 by 480.
    auto editor = startEditor({QStringLiteral("--title"), QStringLiteral("Morning Routine"),
                               QStringLiteral("--workflow-id"), QStringLiteral("4A5E1F1C-7B1D-4C38"),
                               QStringLiteral("--geometry"), QStringLiteral("100,80,640,480")});
    const AXUIElement application = m_accessibility->createApplication(editor->processIdentifier());
    const std::optional<AXUIElement> window = focusedWindow(application);
    ASSERT_TRUE(window);

    EXPECT_EQ(text(*window, AXAttribute::title), QStringLiteral("Morning Routine"));
    EXPECT_EQ(text(*window, AXAttribute::identifier), QStringLiteral("4A5E1F1C-7B1D-4C38"));
    // Screen coordinates with the origin at the top left, as the window was placed.
    EXPECT_EQ(m_accessibility->copyAttributeValue(*window, AXAttribute::position).point(), QPointF(100, 80));
    EXPECT_EQ(m_accessibility->copyAttributeValue(*window, AXAttribute::size).size(), QSizeF(640, 480));
    // What the value is does not matter here, only that there is one. The same read on a
    // fixed-size window gives noValue.
    const AXAttributeResult fullScreen =
        m_accessibility->copyAttributeValue(*window, AXAttribute::fullScreenButton);
    EXPECT_EQ(fullScreen.error, AXError::success);
    EXPECT_TRUE(fullScreen.hasValue());
    // A window of this kind does not have the attribute at all, which is a different answer from
    // noValue.
    EXPECT_EQ(m_accessibility->copyAttributeValue(*window, AXAttribute::document).error,
              AXError::attributeUnsupported);
    // A second read yields an equal element: elements compare by what they refer to, not by the
    // call that made them.
    EXPECT_EQ(m_accessibility->copyAttributeValue(application, AXAttribute::focusedWindow).element(), window);

    // An editor that does not answer in time cannot complete; once it runs again it answers again.
    ASSERT_EQ(::kill(static_cast<pid_t>(editor->processIdentifier()), SIGSTOP), 0);
    EXPECT_EQ(m_accessibility->copyAttributeValue(*window, AXAttribute::title).error,
              AXError::cannotComplete);
    // Resume before the editor is destroyed: a stopped process cannot react to its closed input,
    // and the destructor would wait the full 10 seconds before killing it.
    ASSERT_EQ(::kill(static_cast<pid_t>(editor->processIdentifier()), SIGCONT), 0);
    EXPECT_EQ(text(*window, AXAttribute::title), QStringLiteral("Morning Routine"));

    // Once the editor has quit, its window cannot be read any more.
    editor.reset();
    EXPECT_EQ(m_accessibility->copyAttributeValue(*window, AXAttribute::title).error,
              AXError::cannotComplete);

    // A process that shows no application on the bus.
    const AXUIElement nobody = m_accessibility->createApplication(QCoreApplication::applicationPid());
    EXPECT_EQ(m_accessibility->copyAttributeValue(nobody, AXAttribute::focusedWindow).error,
              AXError::cannotComplete);
}

TEST_F(AtSpiAccessibilityLive, AFixedSizeWindowWithoutIdentifierStillHasItsTitle) {
    auto editor =
        startEditor({QStringLiteral("--title"), QStringLiteral(""), QStringLiteral("--fixed-size")});
    const std::optional<AXUIElement> window =
        focusedWindow(m_accessibility->createApplication(editor->processIdentifier()));
    ASSERT_TRUE(window);

    // The empty title is a value, so text() is set and empty, whereas the identifier that was
    // never given yields noValue.
    EXPECT_EQ(text(*window, AXAttribute::title), QString());
    EXPECT_EQ(m_accessibility->copyAttributeValue(*window, AXAttribute::identifier).error, AXError::noValue);
    EXPECT_EQ(m_accessibility->copyAttributeValue(*window, AXAttribute::fullScreenButton).error,
              AXError::noValue);
}

TEST_F(AtSpiAccessibilityLive, ObserversHearActivationsAndRenamesOfTheirApplication) {
    auto editor = startEditor({QStringLiteral("--title"), QStringLiteral("Morning Routine"),
                               QStringLiteral("--workflow-id"), QStringLiteral("WF-1")});
    const AXUIElement application = m_accessibility->createApplication(editor->processIdentifier());
    // Waits for the window, so that the registrations below meet an application that is already on
    // the bus.
    ASSERT_TRUE(focusedWindow(application));

    QList<Received> received;
    // The callback writes to a local list by reference, so it may run only while this test body
    // does.
    const AXObserverCreation made = m_accessibility->createObserver(
        editor->processIdentifier(),
        [&](const AXObserver&, const AXUIElement& element, const QString& notification) {
            received.append({element, notification});
        });
    ASSERT_EQ(made.error, AXError::success);
    const AXObserver observer = *made.observer;
    // A second registration of the same observer, element and name is refused, not counted, which
    // is why a single removal at the end is enough.
    for (const QString& notification : {AXNotification::focusedWindowChanged, AXNotification::titleChanged}) {
        EXPECT_EQ(m_accessibility->addNotification(observer, application, notification), AXError::success);
        EXPECT_EQ(m_accessibility->addNotification(observer, application, notification),
                  AXError::notificationAlreadyRegistered);
    }
    m_accessibility->addRunLoopSource(observer);
    // Searches the whole list, so older entries count as well: clear the list before the action
    // whose event is awaited.
    const auto heard = [&](const QString& notification) {
        return QTest::qWaitFor(
            [&] {
                return std::any_of(received.cbegin(), received.cend(),
                                   [&](const Received& r) { return r.notification == notification; });
            },
            answerMilliseconds);
    };

    // Dereferences the search result without a check; call it only after heard() returned true for
    // the same name.
    const auto first = [&](const QString& notification) {
        return std::find_if(received.cbegin(), received.cend(),
                            [&](const Received& r) { return r.notification == notification; })
            ->element;
    };

    // The application learns from the registry that someone listens a moment after the registration:
    // rename until it tells, so both events are known to it.
    int renames = 0;
    // Each round sends a different title (Draft 1, Draft 2 and so on), so that it is a real
    // change, and waits up to 100 ms for a callback: about 100 rounds at most.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            editor->send(QStringLiteral("title Draft %1").arg(++renames));
            return QTest::qWaitFor([&] { return !received.isEmpty(); }, 100);
        },
        answerMilliseconds));
    // Otherwise an event from a draft title could satisfy the next heard().
    received.clear();

    // The renamed window comes with the notification.
    editor->send(QStringLiteral("title Evening Routine"));
    ASSERT_TRUE(heard(AXNotification::titleChanged));
    // The callback delivers the element, not the text, so the new title is read from the element
    // afterwards.
    EXPECT_EQ(text(first(AXNotification::titleChanged), AXAttribute::title),
              QStringLiteral("Evening Routine"));

    // So does the window that came to the front: a fixed-size one, which cannot go full screen.
    received.clear();
    editor->send(QStringLiteral("dialog Settings"));
    ASSERT_TRUE(heard(AXNotification::focusedWindowChanged));
    // This has to be the dialog itself, although the observer was registered on the application.
    const AXUIElement dialog = first(AXNotification::focusedWindowChanged);
    EXPECT_EQ(text(dialog, AXAttribute::title), QStringLiteral("Settings"));
    EXPECT_EQ(m_accessibility->copyAttributeValue(dialog, AXAttribute::fullScreenButton).error,
              AXError::noValue);
    // focusedWindow() is content with whichever window it gets, so the outer wait repeats the read
    // until the application names the dialog.
    EXPECT_TRUE(QTest::qWaitFor([&] { return focusedWindow(application) == dialog; }, answerMilliseconds));

    for (const QString& notification : {AXNotification::focusedWindowChanged, AXNotification::titleChanged}) {
        EXPECT_EQ(m_accessibility->removeNotification(observer, application, notification), AXError::success);
        EXPECT_EQ(m_accessibility->removeNotification(observer, application, notification),
                  AXError::notificationNotRegistered);
    }
}
