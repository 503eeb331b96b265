#include "ScreenCatalogue.h"

#include <memory>

#include <QFile>

#include "Reducer/Store.h"
#include "Reducer/Tests/Example/CopyLinkModel.h"
#include "tools/screens/MainWindowScreens.h"
#include "tools/screens/PanelSectionScreens.h"

namespace {

QByteArray markdownSample() {
    QFile file(QStringLiteral(":/screens/MarkdownSample.md"));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// A pane in the window colour around the view, as a window would show it.
QByteArray inPane(const QByteArray& imports, const QByteArray& body) {
    return "import QtQuick\nimport QtQuick.Controls\nimport QtQuick.Layouts\n" + imports +
           "\nPane { padding: 16\n" + body + "\n}\n";
}

QByteArray markdownScreen(const char* theme) {
    QByteArray escaped = markdownSample();
    escaped.replace('\\', "\\\\").replace('"', "\\\"").replace('\n', "\\n");
    return inPane("import Plinth.MarkdownExtensions", "MarkdownView { width: 568; theme: LocalizedMarkdown." +
                                                          QByteArray(theme) + "; markdown: \"" + escaped +
                                                          "\" }");
}

QByteArray symbolsScreen() {
    return inPane("import Plinth.CustomViews", R"(
Grid { columns: 2; columnSpacing: 12; rowSpacing: 6
  Repeater {
    model: ["app.fill", "arrow.clockwise", "arrow.down.circle", "arrow.triangle.2.circlepath",
            "arrow.up.right.square", "checkmark", "checkmark.circle", "doc.on.clipboard",
            "exclamationmark.triangle", "gear", "globe", "house", "info.circle", "laurel.leading",
            "laurel.trailing", "paperplane", "questionmark.circle", "safari", "sparkles", "star.fill",
            "trash", "no.such.symbol"]
    delegate: Row { required property string modelData; spacing: 6
      Symbol { systemName: parent.modelData; font.pixelSize: 18 }
      Label { text: parent.modelData; anchors.verticalCenter: parent.verticalCenter } } } })");
}

QByteArray disclosureScreen(bool expanded) {
    return inPane(
        "import Plinth.CustomViews",
        QByteArray("TitleClickableDisclosureGroup { width: 368; expanded: ") + (expanded ? "true" : "false") +
            "; title: \"**Why** does Quillet need this?\"; mdContent: \"Quillet reads your workflows "
            "from the *Shortcuts* folder.\\n\\nIt never changes them.\" }");
}

// The example feature's view over a store in the preview context, so nothing reaches the clipboard.
Screen copyLinkScreen(const QString& state, bool copied) {
    const QByteArray qml = "import QtQuick.Controls\nimport Reducer.Tests.Example\n"
                           "Pane { id: pane; padding: 16; required property CopyLinkModel feature\n"
                           "  CopyLinkView { width: 368; model: pane.feature } }\n";
    return {QStringLiteral("copy-link"), state, {400, 72}, qml, [copied](QObject* owner) {
                auto store = std::make_shared<Reducer::Store<CopyLink::State, CopyLink::Action>>(
                    CopyLink::State{QStringLiteral("quillet://run-workflow?name=Tag%20Photos"), copied},
                    CopyLink::reduce, Reducer::DependencyValues(Reducer::DependencyContext::preview));
                return QVariantMap{{QStringLiteral("feature"),
                                    QVariant::fromValue<QObject*>(new CopyLinkModel(store, owner))}};
            }};
}

} // namespace

QList<Screen> ScreenCatalogue::all() {
    QList<Screen> screens{
        {QStringLiteral("markdown-sample"),
         QStringLiteral("localized-theme"),
         {600, 800},
         markdownScreen("theme")},
        {QStringLiteral("markdown-sample"),
         QStringLiteral("base-theme"),
         {600, 720},
         markdownScreen("baseTheme")},
        {QStringLiteral("symbols"), QStringLiteral("all"), {460, 420}, symbolsScreen()},
        {QStringLiteral("gold-symbol-in-laurels"),
         QStringLiteral("star"),
         {300, 68},
         inPane("import Plinth.CustomViews",
                "GoldSymbolInLaurels { width: 268; systemName: \"star.fill\"; label: \"Top rated\" }")},
        {QStringLiteral("ref-link"),
         QStringLiteral("default"),
         {300, 56},
         inPane("import Plinth.CustomViews",
                "RefLink { title: \"Visit the website\"; url: \"https://example.com\" }")},
        {QStringLiteral("show-in-debug-only"),
         QStringLiteral("shown"),
         {300, 90},
         inPane(
             "import Plinth.CustomViews",
             "ColumnLayout { Label { text: \"Above\" } ShowInDebugOnly { shown: true; Label { text: \"Debug "
             "only\"; color: \"firebrick\" } } Label { text: \"Below\" } }")},
        {QStringLiteral("show-in-debug-only"),
         QStringLiteral("hidden"),
         {300, 90},
         inPane(
             "import Plinth.CustomViews",
             "ColumnLayout { Label { text: \"Above\" } ShowInDebugOnly { shown: false; Label { text: \"Debug "
             "only\"; color: \"firebrick\" } } Label { text: \"Below\" } }")},
        {QStringLiteral("title-clickable-disclosure-group"),
         QStringLiteral("collapsed"),
         {400, 64},
         disclosureScreen(false)},
        {QStringLiteral("title-clickable-disclosure-group"),
         QStringLiteral("expanded"),
         {400, 160},
         disclosureScreen(true)},
        copyLinkScreen(QStringLiteral("default"), false),
        copyLinkScreen(QStringLiteral("copied"), true),
        {QStringLiteral("build-tag"),
         QStringLiteral("development"),
         {300, 60},
         inPane("import DesktopUI",
                "Item { implicitHeight: 28; PreparedBuildTag { shown: true; anchors.right: "
                "parent.right } }")},
    };
    return screens + mainWindowScreens() + panelSectionScreens();
}
