/*
 * Answers open-panel requests from a queue that the test fills, or holds a request's completion
 * until the test answers it. begin() takes answers from the front of the queue and, when it is
 * empty, parks the completion for answerPending(). The scoped type installs such a panel as the
 * shared one and clears the shared panel on destruction.
 */
#include "ScriptedOpenPanel.h"

#include <stdexcept>

#include "Concurrency/Clock.h"

namespace TestSupport {

using Platform::OpenPanelResult;
using Platform::PanelResponse;

void ScriptedOpenPanel::answerNext(const OpenPanelResult& result) {
    m_answers.push_back(result);
}

void ScriptedOpenPanel::chooseNext(const QString& path) {
    answerNext({PanelResponse::OK, path});
}

void ScriptedOpenPanel::cancelNext() {
    answerNext({PanelResponse::Cancel, std::nullopt});
}

void ScriptedOpenPanel::answerPending(const OpenPanelResult& result) {
    if (!m_pending) {
        throw std::logic_error("no open panel is waiting for an answer");
    }
    // The member is emptied before the call, so a completion that begins another panel can park a
    // new completion without it being wiped afterwards.
    const Completion completion = std::move(m_pending);
    m_pending = nullptr;
    completion(result);
}

void ScriptedOpenPanel::begin(const Platform::OpenPanelRequest& request, Completion completion) {
    m_requests.push_back(request);
    if (m_answers.empty()) {
        m_pending = std::move(completion);
        return;
    }
    const OpenPanelResult answer = m_answers.front();
    m_answers.pop_front();
    Concurrency::currentClock()->post([completion = std::move(completion), answer] { completion(answer); });
}

ScopedScriptedOpenPanel::ScopedScriptedOpenPanel()
    : m_panel(std::make_shared<ScriptedOpenPanel>()) {
    Platform::OpenPanel::setShared(m_panel);
}

ScopedScriptedOpenPanel::~ScopedScriptedOpenPanel() {
    Platform::OpenPanel::setShared(nullptr);
}

} // namespace TestSupport
