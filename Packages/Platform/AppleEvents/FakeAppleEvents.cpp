/*
 * Plays the platform's part from in-memory state guarded by one mutex: setters shape it, the
 * overridden calls record their arguments and answer from it, and readers return copies. State
 * carries over between calls. A finished opening makes the target running, which lets a consent
 * query get past procNotFound; an answered question is remembered until a reset succeeds.
 */
#include "FakeAppleEvents.h"

#include "Concurrency/Sleep.h"

namespace Platform {

Concurrency::Task<void> FakeAppleEvents::openTargetApplication(const QString& bundleID) {
    double openingSeconds = 0;
    {
        // This scope releases the mutex before the co_await below; held across the suspension, it
        // would block every other call for the whole opening time.
        QMutexLocker lock(&m_mutex);
        // Returning before the append means openedTargets() lists only targets that were installed
        // when asked for.
        if (!m_installed) {
            co_return;
        }
        m_openedTargets.append(bundleID);
        openingSeconds = m_openingSeconds;
    }
    co_await Concurrency::sleep(openingSeconds);
    // The target counts as running only from here, so a query made during the sleep still gets
    // procNotFound.
    QMutexLocker lock(&m_mutex);
    m_running = true;
}

int FakeAppleEvents::determinePermissionToAutomate(const QString& targetBundleID, bool askUser) {
    QMutexLocker lock(&m_mutex);
    m_queries.append({targetBundleID, askUser});
    // Comes after the recording but before the model, so a fixed result shows no question and
    // remembers nothing.
    if (m_fixedResult) {
        return *m_fixedResult;
    }
    if (!m_running) {
        return procNotFound;
    }
    // With a running target, no remembered answer and m_answerWhenAsked false, a query without
    // askUser gives -1744 and changes nothing. One with askUser raises m_questionsShown to 1 and
    // gives -1743, as do later queries, without asking again.
    if (!m_remembered) {
        if (!askUser) {
            return errAEEventWouldRequireUserConsent;
        }
        ++m_questionsShown;
        m_remembered = m_answerWhenAsked;
    }
    return *m_remembered ? noErr : errAEEventNotPermitted;
}

AppleScriptOutcome FakeAppleEvents::executeAppleScript(const QString& source) {
    QMutexLocker lock(&m_mutex);
    m_scripts.append(source);
    return m_scriptOutcome;
}

std::optional<Error> FakeAppleEvents::resetAutomationConsent(const QString& appBundleID) {
    QMutexLocker lock(&m_mutex);
    m_resets.append(appBundleID);
    // A failing reset is recorded too, but leaves the remembered answer in place.
    if (m_resetError) {
        return m_resetError;
    }
    m_remembered.reset();
    return std::nullopt;
}

void FakeAppleEvents::setTargetInstalled(bool installed) {
    QMutexLocker lock(&m_mutex);
    m_installed = installed;
}

void FakeAppleEvents::setTargetRunning(bool running) {
    QMutexLocker lock(&m_mutex);
    m_running = running;
}

void FakeAppleEvents::setOpeningSeconds(double seconds) {
    QMutexLocker lock(&m_mutex);
    m_openingSeconds = seconds;
}

void FakeAppleEvents::setRememberedAnswer(std::optional<bool> allowed) {
    QMutexLocker lock(&m_mutex);
    m_remembered = allowed;
}

void FakeAppleEvents::setAnswerWhenAsked(bool allowed) {
    QMutexLocker lock(&m_mutex);
    m_answerWhenAsked = allowed;
}

void FakeAppleEvents::setFixedConsentResult(std::optional<int> result) {
    QMutexLocker lock(&m_mutex);
    m_fixedResult = result;
}

void FakeAppleEvents::setScriptOutcome(AppleScriptOutcome outcome) {
    QMutexLocker lock(&m_mutex);
    m_scriptOutcome = std::move(outcome);
}

void FakeAppleEvents::setResetError(std::optional<Error> error) {
    QMutexLocker lock(&m_mutex);
    m_resetError = std::move(error);
}

bool FakeAppleEvents::isTargetRunning() const {
    QMutexLocker lock(&m_mutex);
    return m_running;
}

std::optional<bool> FakeAppleEvents::rememberedAnswer() const {
    QMutexLocker lock(&m_mutex);
    return m_remembered;
}

QStringList FakeAppleEvents::openedTargets() const {
    QMutexLocker lock(&m_mutex);
    return m_openedTargets;
}

QList<FakeAppleEvents::ConsentQuery> FakeAppleEvents::consentQueries() const {
    QMutexLocker lock(&m_mutex);
    return m_queries;
}

int FakeAppleEvents::questionsShown() const {
    QMutexLocker lock(&m_mutex);
    return m_questionsShown;
}

QStringList FakeAppleEvents::executedScripts() const {
    QMutexLocker lock(&m_mutex);
    return m_scripts;
}

QStringList FakeAppleEvents::consentResets() const {
    QMutexLocker lock(&m_mutex);
    return m_resets;
}

} // namespace Platform
