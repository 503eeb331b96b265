/*
 * Translates between the selected tab in AppState and its index in allRootViewTabs(), and supplies
 * the tabs' labels and symbols. The selection is not copied here, so a change made elsewhere
 * reaches the view through the same signal as one made by the view. A flag for each tab records
 * whether its page was ever selected, and is never cleared again.
 */
#include "RootViewModel.h"

#include "DatabaseSetup/ShortcutsDB/Permissions/ShortcutsFolderAccess.h"
#include "State/AppState.h"
#include "UI/MainWindow/HomeTab/SetupModel.h"
#include "UI/MainWindow/HomeTab/TaggerActionRemovalModel.h"
#include "UI/MainWindow/RootViewTabInfo.h"

RootViewModel::RootViewModel(SetupModel* setup, TaggerActionRemovalModel* cleanup,
                             ApplicationCommands* commands, QObject* parent)
    : QObject(parent)
    , m_setup(setup)
    , m_cleanup(cleanup)
    , m_commands(commands) {
    connect(&AppState::shared(), &AppState::selectedTabChanged, this, &RootViewModel::selectedIndexChanged);
    // The flags need their size before makeSelectedPage() runs, or its range check would skip the
    // first page.
    m_madePages.fill(false, allRootViewTabs().size());
    makeSelectedPage();
    connect(&AppState::shared(), &AppState::selectedTabChanged, this, &RootViewModel::makeSelectedPage);
    connect(&ShortcutsFolderAccess::shared(), &ShortcutsFolderAccess::isGrantedChanged, this,
            &RootViewModel::tabLabelsChanged);
    // The Help menu offers to remove the grant only while there is one.
    connect(&ShortcutsFolderAccess::shared(), &ShortcutsFolderAccess::isGrantedChanged, commands,
            &ApplicationCommands::refresh);
}

int RootViewModel::selectedIndex() const {
    // A tab missing from the list gives -1, which makeSelectedPage() ignores.
    return static_cast<int>(allRootViewTabs().indexOf(AppState::shared().selectedTab()));
}

void RootViewModel::setSelectedIndex(int index) {
    const QList<RootViewTab> tabs = allRootViewTabs();
    // An index outside the list is dropped, and choosing the current tab again sets nothing.
    if (index >= 0 && index < tabs.size() && tabs[index] != AppState::shared().selectedTab()) {
        AppState::shared().setSelectedTab(tabs[index]);
    }
}

QStringList RootViewModel::tabLabels() const {
    const bool granted = ShortcutsFolderAccess::shared().isGranted();
    QStringList labels;
    for (const RootViewTab tab : allRootViewTabs()) {
        labels << tabInfo(tab, granted).label;
    }
    return labels;
}

QStringList RootViewModel::tabSymbols() const {
    QStringList symbols;
    for (const RootViewTab tab : allRootViewTabs()) {
        // The grant is passed as a fixed false, so symbols do not follow it as labels do.
        symbols << tabInfo(tab, false).systemImage;
    }
    return symbols;
}

void RootViewModel::makeSelectedPage() {
    const int index = selectedIndex();
    // Going from tab 0 to tab 2 and back signals once, for tab 2.
    if (index >= 0 && index < m_madePages.size() && !m_madePages[index]) {
        m_madePages[index] = true;
        emit madePagesChanged();
    }
}

void RootViewModel::setTrayHostMissing(bool missing) {
    if (m_trayHostMissing != missing) {
        m_trayHostMissing = missing;
        emit trayHostMissingChanged();
    }
}
