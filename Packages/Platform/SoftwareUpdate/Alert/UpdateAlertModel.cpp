/*
 * Holds one item and answers the update window's properties from it. Replacing the item emits a
 * single changed signal, which refreshes every property; both choices end in closeRequested, so
 * the closing itself is left to whoever listens.
 */
#include "UpdateAlertModel.h"

#include "Platform/Workspace/URLOpener.h"

namespace Platform::SoftwareUpdate {

UpdateAlertModel::UpdateAlertModel(QObject* parent)
    : QObject(parent) {}

void UpdateAlertModel::setItem(const AppcastItem& item) {
    m_item = item;
    emit changed();
}

QString UpdateAlertModel::applicationName() const {
    return m_item.host ? m_item.host->applicationName : QString();
}

QString UpdateAlertModel::currentVersion() const {
    return m_item.host ? m_item.host->applicationDisplayVersion : QString();
}

// A format the feed does not state counts as not markdown; "Markdown" and "markdown" both match.
bool UpdateAlertModel::notesAreMarkdown() const {
    return m_item.itemDescriptionFormat &&
           m_item.itemDescriptionFormat->compare(QStringLiteral("markdown"), Qt::CaseInsensitive) == 0;
}

// The handler runs before the page opens, and the window is asked to close even when there is no
// page.
void UpdateAlertModel::download() {
    if (m_attention) {
        m_attention();
    }
    if (const auto page = m_item.releasePage()) {
        URLOpener::shared()->open(*page);
    }
    emit closeRequested();
}

void UpdateAlertModel::later() {
    emit closeRequested();
}

void UpdateAlertModel::openNotesPage() {
    if (m_item.releaseNotesURL && m_item.releaseNotesURL->scheme() == QStringLiteral("https")) {
        URLOpener::shared()->open(*m_item.releaseNotesURL);
    }
}

} // namespace Platform::SoftwareUpdate
