#pragma once

#include <QStringList>

#include "Platform/Pasteboard/Gui/GeneralPasteboard.h"

namespace Platform {

// A clipboard in memory: holds what was put on it and counts the clearings.
class FakeGeneralPasteboard final : public GeneralPasteboard {
public:
    void clearContents() override;
    void setString(const QString& text) override;
    std::optional<QString> string() const override;

    int clearCount() const { return m_clearCount; }
    // Every text set, in order.
    const QStringList& writes() const { return m_writes; }

private:
    std::optional<QString> m_text;
    int m_clearCount = 0;
    QStringList m_writes;
};

} // namespace Platform
