/*
 * Drives WindowFrameSaver on a test clock against in-memory user defaults, so the delay passes
 * without real waiting. The fixture hands the saver a callback that returns m_frame and logs each
 * write of the key in m_writes. A test sets m_frame, calls frameChanged(), then advances the clock
 * or flushes, and compares the log with what it expects.
 */
#include <memory>
#include <optional>

#include <QStringList>

#include <gtest/gtest.h>

#include "Concurrency/Testing/TestClockScope.h"
#include "DesktopUI/Qml/WindowFrameSaver.h"
#include "Platform/UserDefaults/UserDefaults.h"

namespace {

const QString key = QStringLiteral("NSWindow Frame Test");

class WindowFrameSaverTest : public ::testing::Test {
protected:
    WindowFrameSaverTest() {
        // The members exist before this body runs, m_saver among them; it looks up the standard
        // defaults only when it writes, so replacing them here is early enough.
        Platform::UserDefaults::setStandardForTesting(m_defaults);
        QObject::connect(m_defaults.get(), &Platform::UserDefaults::valueChanged, m_defaults.get(),
                         [this](const QString& changed) {
                             if (changed == key) {
                                 m_writes << m_defaults->stringForKey(key).value_or(QString());
                             }
                         });
    }
    ~WindowFrameSaverTest() override { Platform::UserDefaults::resetStandardForTesting(); }

    // Declared before m_saver, so the test clock is in place when the saver's debouncer is built
    // and outlives it.
    Concurrency::TestClockScope m_clock;
    std::shared_ptr<Platform::UserDefaults> m_defaults = Platform::UserDefaults::inMemory();
    // Every value written under the key, in order.
    QStringList m_writes;
    std::optional<QRect> m_frame = QRect(10, 20, 300, 200);
    WindowFrameSaver m_saver{key, [this] { return m_frame; }};
};

} // namespace

TEST_F(WindowFrameSaverTest, ABurstOfMovesAndResizesIsWrittenOnceWithTheLastFrameAfterItSettles) {
    // A window being framed and sized: x, y, width and height change twice each.
    const QList<QRect> frames{QRect(0, 0, 750, 650),    QRect(40, 0, 750, 650),  QRect(40, 30, 750, 650),
                              QRect(40, 30, 620, 650),  QRect(40, 30, 620, 500), QRect(105, 30, 620, 500),
                              QRect(105, 52, 620, 500), QRect(105, 52, 620, 500)};
    for (const QRect& frame : frames) {
        m_frame = frame;
        m_saver.frameChanged();
        // Each step is 0.125 s, so the burst outlasts the 0.5 s delay, yet each new change
        // restarts it.
        m_clock->advance(WindowFrameSaver::settleDelay / 4);
    }
    EXPECT_TRUE(m_writes.isEmpty());
    // The loop's last advance already used 0.125 s of the 0.5 s; 0.365 s more makes 0.49 s, just
    // short of it.
    m_clock->advance(WindowFrameSaver::settleDelay * 3 / 4 - 0.01);
    EXPECT_TRUE(m_writes.isEmpty()) << "still within the quiet time after the last change";
    m_clock->advance(0.01);
    EXPECT_EQ(m_writes, QStringList{QStringLiteral("105 52 620 500")});
    m_clock->advance(10);
    EXPECT_EQ(m_writes.size(), 1);
}

TEST_F(WindowFrameSaverTest, FlushWritesOnlyAPendingFrameAndAtOnce) {
    struct Case {
        const char* name;
        bool changed;
        std::optional<QRect> frame;
        QStringList expected;
    };
    const QList<Case> cases{
        {"a pending frame", true, QRect(1, 2, 3, 4), {QStringLiteral("1 2 3 4")}},
        {"nothing changed", false, QRect(1, 2, 3, 4), {}},
        {"no frame to keep any more", true, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        // The cases share one saver and one log, so each starts with an empty log.
        m_writes.clear();
        m_frame = c.frame;
        if (c.changed) {
            m_saver.frameChanged();
        }
        m_saver.flush();
        EXPECT_EQ(m_writes, c.expected) << c.name;
        // Written once: the flush took the pending write's place.
        m_clock->advance(WindowFrameSaver::settleDelay * 2);
        EXPECT_EQ(m_writes, c.expected) << c.name;
    }
}
