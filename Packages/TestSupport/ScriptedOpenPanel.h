#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "Platform/Panels/OpenPanel.h"

namespace TestSupport {

// An open panel that answers from a script: each begin() records its request and takes the next queued
// answer, delivered in a later main-thread turn (through the current clock) as a real panel would; with
// none queued the panel waits until answerPending().
class ScriptedOpenPanel : public Platform::OpenPanel {
public:
    void answerNext(const Platform::OpenPanelResult& result);
    void chooseNext(const QString& path);
    void cancelNext();
    // Answers a panel that began with no answer queued (in the current turn).
    void answerPending(const Platform::OpenPanelResult& result);

    const std::vector<Platform::OpenPanelRequest>& requests() const { return m_requests; }
    bool isWaiting() const { return static_cast<bool>(m_pending); }

    void begin(const Platform::OpenPanelRequest& request, Completion completion) override;

private:
    std::deque<Platform::OpenPanelResult> m_answers;
    std::vector<Platform::OpenPanelRequest> m_requests;
    Completion m_pending;
};

// Makes a scripted panel the application's open panel while it exists.
class ScopedScriptedOpenPanel {
public:
    ScopedScriptedOpenPanel();
    ~ScopedScriptedOpenPanel();

    ScopedScriptedOpenPanel(const ScopedScriptedOpenPanel&) = delete;
    ScopedScriptedOpenPanel& operator=(const ScopedScriptedOpenPanel&) = delete;

    ScriptedOpenPanel& operator*() const { return *m_panel; }
    ScriptedOpenPanel* operator->() const { return m_panel.get(); }

private:
    std::shared_ptr<ScriptedOpenPanel> m_panel;
};

} // namespace TestSupport
