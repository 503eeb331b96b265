/*
 * Describes the main window's menu bar as data and runs the command that a position in it names.
 * build() makes the three menus afresh from the addresses, the actions and the report flag;
 * menus() turns them into variants for QML, and trigger() builds them again to find the chosen
 * action. Positions are the link between the two, so whatever adds, removes or alters an item has
 * to be followed by menusChanged. The report command does this itself, signalling as it raises and
 * lowers m_isMakingReport around the awaited action.
 */
#include "ApplicationCommands.h"

#include <QCoreApplication>

#include "DatabaseSetup/ShortcutsDB/Permissions/ShortcutsFolderAccess.h"
#include "Platform/Bundle/Bundle.h"
#include "Plinth/AppDetails/AppDetails.h"
#include "Plinth/Diagnosing/DiagnosticsManager.h"
#include "Plinth/Localization/Localized.h"
#include "Plinth/Opening/Opening.h"
#include "Vantry/QuilletVantry.h"

namespace {

using Item = ApplicationCommands::Item;

Item command(QString title, std::function<void()> action, QString shortcut = {}) {
    // Filled by position in the order of Item's fields: not a separator, title, shortcut, enabled,
    // not busy, action. Reordering those fields means changing this line and the one in
    // addSeparator().
    return {false, std::move(title), std::move(shortcut), true, false, std::move(action)};
}

// Groups are set apart by one separator; a group left empty leaves none of its own.
void addSeparator(QList<Item>& items) {
    if (items.isEmpty() || !items.last().separator) {
        // A separator counts as enabled, but its action is empty, so trigger() does nothing for
        // it.
        items.append({true, {}, {}, true, false, {}});
    }
}

} // namespace

ApplicationCommands::Addresses ApplicationCommands::Addresses::live() {
    const Platform::Bundle& bundle = Platform::Bundle::main();
    // A key missing from the bundle becomes an empty address, for which build() leaves the item
    // out.
    return {bundle.infoText(QStringLiteral("QuilletWebsiteURL")).value_or(QString()),
            bundle.infoText(QStringLiteral("QuilletDocumentationURL")).value_or(QString()),
            bundle.infoText(QStringLiteral("QuilletForumURL")).value_or(QString())};
}

ApplicationCommands::ApplicationCommands(Addresses addresses, Actions actions, QObject* parent)
    : QObject(parent)
    , m_addresses(std::move(addresses))
    , m_actions(std::move(actions))
    , m_startReport([this] {
        // The item is disabled while a report is being made, but one taken from an earlier build()
        // still holds this function. The check keeps such an item from replacing m_report while
        // its task runs.
        if (!m_isMakingReport) {
            m_report = contactAuthor().boundTo(this);
        }
    }) {}

ApplicationCommands::Actions ApplicationCommands::liveActions(std::function<void()> showAbout,
                                                              std::function<void()> showSettings,
                                                              std::function<void()> showMainWindow) {
    // The actions built here look their shared services up when a command runs, not while this
    // function assembles them.
    Actions actions;
    actions.showAbout = std::move(showAbout);
    actions.showSettings = std::move(showSettings);
    actions.showMainWindow = std::move(showMainWindow);
    actions.quit = [] { QCoreApplication::quit(); };
    // The updater shows its own progress and result; the command returns at once.
    actions.checkForUpdates = [] { QuilletVantry::shared().controller().checkForUpdates(); };
    actions.openLink = [](const QString& address) { Opening::open(address); };
    // With no manager the coroutine finishes without waiting, and the command goes straight back
    // from busy to enabled.
    actions.contactAuthor = []() -> Concurrency::Task<void> {
        if (const auto manager = DiagnosticsManager::shared()) {
            co_await manager->shareDiagnosticReport();
        }
    };
    actions.isFolderAccessGranted = [] { return ShortcutsFolderAccess::shared().isGranted(); };
    // Clears both halves of the stored grant. It does not signal the menus: the removal command
    // leaves the Help menu once refresh() is called.
    actions.removeFolderAccess = [] {
        ShortcutsFolderAccess& access = ShortcutsFolderAccess::shared();
        access.setBookmarkBase64(std::nullopt);
        access.setBookmarkURL(std::nullopt);
    };
    return actions;
}

// Reads the grant and the report flag anew on each call and keeps nothing. isFolderAccessGranted
// is called without a check, so the actions passed in must contain it.
QList<ApplicationCommands::Menu> ApplicationCommands::build() const {
    const QString appName = AppDetails::appName();
    const auto link = [this](QString title, const QString& address) {
        // The address is copied into the action, but openLink is reached through this, so the
        // returned items must not be run after this object is gone.
        return command(std::move(title), [this, address] { m_actions.openLink(address); });
    };

    Menu application{appName, {}};
    application.items << command(localized("app.about", "About %1",
                                           "Application menu command that shows the About tab. The "
                                           "interpolated value is the app name.")
                                     .arg(appName),
                                 m_actions.showAbout);
    addSeparator(application.items);
    Item checkForUpdates =
        command(localized("app.update.check", "Check for Updates …",
                          "Application menu command that asks the update system to check "
                          "for a newer Quillet version. The ellipsis indicates a follow-up "
                          "window or progress."),
                m_actions.checkForUpdates);
    // The item stays in the list even without an updater, so the positions of Settings and Quit do
    // not shift.
    checkForUpdates.enabled = bool(m_actions.checkForUpdates);
    application.items << checkForUpdates;
    addSeparator(application.items);
    application.items << command(
        localized("app.settings.open", "Settings…",
                  "Command that opens the Quillet Settings tab. The ellipsis indicates "
                  "that another window is opened."),
        m_actions.showSettings, QStringLiteral("Ctrl+,"));
    addSeparator(application.items);
    application.items << command(localized("app.quit", "Quit %1",
                                           "Menu command that terminates the app. The interpolated value is "
                                           "the app name.")
                                     .arg(appName),
                                 m_actions.quit, QStringLiteral("Ctrl+Q"));

    Menu window{localized("app.menu.window", "Window", "Title of the main window's Window menu."), {}};
    window.items << command(
        localized("app.mainWindow.showMain", "Show main window",
                  "Window menu command that brings the main Quillet window to the front."),
        m_actions.showMainWindow);

    Menu help{localized("app.menu.help", "Help", "Title of the main window's Help menu."), {}};
    // This item moves those after it. With the grant and all three addresses present, Help is:
    // remove 0, separator 1, website 2, documentation 3, forum 4, separator 5, contact 6.
    if (m_actions.isFolderAccessGranted()) {
        help.items << command(
            localized("app.permission.shortcutsFolder.remove", "Remove %1 access permission",
                      "Help menu command that revokes the app's stored permission to read the "
                      "Shortcuts folder. The interpolated value is the app name.")
                .arg(appName),
            m_actions.removeFolderAccess);
    }
    addSeparator(help.items);
    if (!m_addresses.website.isEmpty()) {
        help.items << link(localized("app.help.website.open", "Visit website",
                                     "Help menu link that opens the Quillet product website."),
                           m_addresses.website);
    }
    if (!m_addresses.documentation.isEmpty()) {
        help.items << link(localized("app.help.documentation.open", "Read documentation",
                                     "Help menu link that opens the Quillet user documentation."),
                           m_addresses.documentation);
    }
    if (!m_addresses.forum.isEmpty()) {
        help.items << link(localized("app.help.forum.open", "Visit the forum",
                                     "Help menu link that opens the Quillet support forum."),
                           m_addresses.forum);
    }
    // With the grant but no addresses, the last item is already a separator and this call adds
    // none: the menu is remove, separator, contact.
    addSeparator(help.items);
    Item contact =
        command(localized("app.help.contactAuthor", "Contact the author",
                          "Help menu command that creates a diagnostic report and opens the sharing "
                          "flow to contact the Quillet author."),
                m_startReport);
    // Both fields follow the one flag: while a report is being made the item is disabled and busy,
    // otherwise enabled and idle.
    contact.enabled = !m_isMakingReport;
    contact.busy = m_isMakingReport;
    help.items << contact;

    return {application, window, help};
}

QVariantList ApplicationCommands::menus() const {
    QVariantList menus;
    for (const Menu& menu : build()) {
        QVariantList items;
        for (const Item& item : menu.items) {
            // The action is left out; the view comes back through trigger() with the positions in
            // these lists. Separators therefore have to be included, and nothing may be filtered
            // or reordered here.
            items.append(QVariantMap{{QStringLiteral("separator"), item.separator},
                                     {QStringLiteral("title"), item.title},
                                     {QStringLiteral("shortcut"), item.shortcut},
                                     {QStringLiteral("enabled"), item.enabled},
                                     {QStringLiteral("busy"), item.busy}});
        }
        menus.append(QVariantMap{{QStringLiteral("title"), menu.title}, {QStringLiteral("items"), items}});
    }
    return menus;
}

void ApplicationCommands::trigger(int menu, int item) {
    // Positions are resolved against the menus as they stand now. In the application menu, About
    // is 0, the update check 2, Settings 4 and Quit 6, with separators between, so trigger(0, 4)
    // opens the settings. The local list also keeps the chosen action alive if running it causes
    // the menus to be built again.
    const QList<Menu> menus = build();
    // A negative or too large position is ignored; the menu is checked before it is used to index
    // the items.
    if (menu < 0 || menu >= menus.size() || item < 0 || item >= menus[menu].items.size()) {
        return;
    }
    const Item& chosen = menus[menu].items[item];
    if (chosen.enabled && chosen.action) {
        chosen.action();
    }
}

void ApplicationCommands::refresh() {
    // There is no cached grant to update: the signal makes readers call menus() again, and build()
    // asks for the grant then.
    emit menusChanged();
}

Concurrency::Task<void> ApplicationCommands::contactAuthor() {
    // The flag is set before the signal, here and after the wait, because readers rebuild the
    // menus from it when they are notified.
    m_isMakingReport = true;
    emit menusChanged();
    co_await m_actions.contactAuthor();
    m_isMakingReport = false;
    emit menusChanged();
}
