#pragma once

#include <optional>

#include <QList>
#include <QMutex>
#include <QStringList>

#include "Platform/AppleEvents/AppleEvents.h"

namespace Platform {

// Test double modelling the platform: a target that may be installed and running, the user's remembered
// answer (none until asked), the answer the user gives when asked, and script outcomes. Records every call.
// A fixed consent result, when set, replaces the model's answer.
class FakeAppleEvents : public AppleEvents {
public:
    struct ConsentQuery {
        QString targetBundleID;
        bool askUser = false;
    };

    Concurrency::Task<void> openTargetApplication(const QString& bundleID) override;
    int determinePermissionToAutomate(const QString& targetBundleID, bool askUser) override;
    AppleScriptOutcome executeAppleScript(const QString& source) override;
    std::optional<Error> resetAutomationConsent(const QString& appBundleID) override;

    // Installed targets open after the opening time has passed on the current clock.
    void setTargetInstalled(bool installed);
    void setTargetRunning(bool running);
    void setOpeningSeconds(double seconds);
    // The answer the user gave before (true: allowed), or none when never asked.
    void setRememberedAnswer(std::optional<bool> allowed);
    void setAnswerWhenAsked(bool allowed);
    void setFixedConsentResult(std::optional<int> result);
    void setScriptOutcome(AppleScriptOutcome outcome);
    void setResetError(std::optional<Error> error);

    bool isTargetRunning() const;
    std::optional<bool> rememberedAnswer() const;
    QStringList openedTargets() const;
    QList<ConsentQuery> consentQueries() const;
    int questionsShown() const;
    QStringList executedScripts() const;
    QStringList consentResets() const;

private:
    mutable QMutex m_mutex;
    bool m_installed = false;
    bool m_running = false;
    double m_openingSeconds = 0;
    std::optional<bool> m_remembered;
    bool m_answerWhenAsked = false;
    std::optional<int> m_fixedResult;
    AppleScriptOutcome m_scriptOutcome = AppleScriptOutcome::completed();
    std::optional<Error> m_resetError;

    QStringList m_openedTargets;
    QList<ConsentQuery> m_queries;
    int m_questionsShown = 0;
    QStringList m_scripts;
    QStringList m_resets;
};

} // namespace Platform
