#pragma once

#include <memory>
#include <optional>

#include <QObject>

#include "Concurrency/AsyncStream.h"
#include "Concurrency/Task.h"
#include "Platform/Accessibility/Accessibility.h"
#include "Platform/Workspace/RunningApplication.h"
#include "ShortcutsEditorUI/Inspector/WindowInfo.h"

// Follows the focused window of one running Shortcuts process through the Accessibility interface: it
// registers for focus and title changes and, at each, reads the focused window again and publishes a
// WindowInfo on its stream. The accessibility bus tells nobody when only a window's identifier changes, so
// while it observes an editor window it also reads that window's identifier twice a second. Every call
// to the other application runs on a worker thread; reads run one after another and publish in the order
// they were asked for. Always owned by a shared pointer; the observer registry finds it for the
// observer's callback. Main thread.
class ShortcutsAppInspector : public QObject, public std::enable_shared_from_this<ShortcutsAppInspector> {
    Q_OBJECT

public:
    using WindowInfoStream = Concurrency::AsyncStream<WindowInfo>;

    static constexpr int firstAttempt = 1;
    static constexpr int mostAttempts = 5;
    // How often an observed editor window's identifier is read: one call each time.
    static constexpr double identifierCheckSeconds = 0.5;

    explicit ShortcutsAppInspector(Platform::RunningApplication app,
                                   std::shared_ptr<Platform::Accessibility> accessibility);
    ~ShortcutsAppInspector() override;

    const Platform::RunningApplication& app() const { return m_app; }
    const std::optional<Platform::AXUIElement>& axApp() const { return m_axApp; }
    const std::optional<Platform::AXObserver>& axObserver() const { return m_axObserver; }
    bool isObserving() const { return m_isObserving; }
    bool hasPendingRetry() const { return m_retryTask.isValid() && !m_retryTask.isFinished(); }
    bool isCheckingIdentifier() const {
        return m_identifierCheck.isValid() && !m_identifierCheck.isFinished();
    }
    void cancelRetry();

    // The current stream of records, made (unbounded) on the first read after the last one finished.
    WindowInfoStream windowInfoUpdates();

    // Makes the application element and the observer, and registers this inspector for the observer.
    void setupAccessibilityElements();
    // Registers both notifications (on a worker); a registration the other side could not complete yet
    // is tried again after attempt × 0.5 s, up to `max` attempts.
    void addNotifications(int attempt, int max);
    // Reads the focused window after the reads asked for before and publishes it on the stream there is
    // now; without an application element nothing. A read not yet started serves later requests too.
    void emitCurrentWindowInfo();
    // The same read, also published, for a caller that needs the answer.
    Concurrency::Task<WindowInfo> refreshWindowInfo();
    // The focused window as it is, read on the calling thread: it waits for the other application.
    WindowInfo currentWindowInfo() const;

    // Removes the notifications and the run-loop source; elements, observer and stream remain.
    void stopObserving();
    // Ends the consumer's loop; the next read of windowInfoUpdates() makes a fresh stream.
    void finishWindowInfoStream();
    void tearDown();

    // The observers' callback: finds the inspector and re-reads its window in a following turn.
    static void handleObserverNotification(const Platform::AXObserver& observer, const QString& notification);

private:
    Concurrency::Task<void> registerNotifications(int attempt, int max);
    Concurrency::Task<void> retryAddNotifications(double seconds, int attempt, int max);
    Concurrency::Task<WindowInfo> requestRead();
    Concurrency::Task<WindowInfo> read(Concurrency::Task<WindowInfo> previous, std::shared_ptr<bool> started,
                                       std::optional<WindowInfoStream::Continuation> target);
    void followIdentifier(const WindowInfo& info, const std::optional<Platform::AXUIElement>& window);
    Concurrency::Task<void> checkIdentifier();

    Platform::RunningApplication m_app;
    std::shared_ptr<Platform::Accessibility> m_accessibility;
    std::optional<Platform::AXUIElement> m_axApp;
    std::optional<Platform::AXObserver> m_axObserver;
    bool m_isObserving = false;
    Concurrency::Task<void> m_retryTask;
    Concurrency::Task<void> m_registration;
    std::optional<WindowInfoStream> m_windowInfoStream;
    std::optional<WindowInfoStream::Continuation> m_windowInfoContinuation;
    // The newest read, and whether it has begun asking the application.
    Concurrency::Task<WindowInfo> m_lastRead;
    std::shared_ptr<bool> m_lastReadStarted;
    // The editor window the last read found, and its identifier then.
    std::optional<Platform::AXUIElement> m_editorWindow;
    std::optional<QString> m_editorWindowIdentifier;
    Concurrency::Task<void> m_identifierCheck;
};
