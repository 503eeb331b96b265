/*
 * Holds the current text in memory, counts clears and logs each string written; clearing leaves
 * that log untouched.
 */
#include "FakeGeneralPasteboard.h"

namespace Platform {

void FakeGeneralPasteboard::clearContents() {
    m_text.reset();
    ++m_clearCount;
}

void FakeGeneralPasteboard::setString(const QString& text) {
    m_text = text;
    m_writes.append(text);
}

std::optional<QString> FakeGeneralPasteboard::string() const {
    return m_text;
}

} // namespace Platform
