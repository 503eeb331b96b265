// quillet-screens: draws Quillet's views in their named states to PNG files, so people can look at what
// users see. A development tool: built with the tests, never installed.
//
//   quillet-screens [--palette light|dark] [--scale <factor>] <folder> [<view>...]
//                                            all screens, or those of the named views
//   quillet-screens --list
//
// Without --palette the desktop's own palette is used. Each screen is drawn from a fresh state: settings in
// memory, a new application state.
//
// Without a display it runs offscreen, where Qt Quick draws in software and effects that need shaders
// (the gold gradient) fall back to plain colours; under xvfb-run they are drawn with OpenGL.

#include <cstdio>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QQuickItem>
#include <QtMath>
#include <QtQml/qqmlextensionplugin.h>

#include "DesktopUI/Testing/QmlHarness.h"
#include "DesktopUI/Testing/SamplePalettes.h"
#include "Platform/HotKeys/HotKeyRegistry.h"
#include "Platform/UserDefaults/UserDefaults.h"
#include "State/AppState.h"
#include "tools/screens/ScreenCatalogue.h"

Q_IMPORT_QML_PLUGIN(DesktopUIPlugin)
Q_IMPORT_QML_PLUGIN(Plinth_MarkdownExtensionsPlugin)
Q_IMPORT_QML_PLUGIN(Plinth_CustomViewsPlugin)
Q_IMPORT_QML_PLUGIN(Plinth_ViewExtensionsPlugin)
Q_IMPORT_QML_PLUGIN(Reducer_Tests_ExamplePlugin)
Q_IMPORT_QML_PLUGIN(ShortcutsEditorUI_FloatingWorkflowPanelPlugin)
Q_IMPORT_QML_PLUGIN(ShortcutsEditorUI_FloatingWorkflowPanel_TaggingPlugin)
Q_IMPORT_QML_PLUGIN(ShortcutsEditorUI_FloatingWorkflowPanel_TaggerActionNoticePlugin)
Q_IMPORT_QML_PLUGIN(Platform_HotKeys_RecorderPlugin)
Q_IMPORT_QML_PLUGIN(UI_MainWindow_SettingsTabPlugin)
Q_IMPORT_QML_PLUGIN(UI_MainWindowPlugin)
Q_IMPORT_QML_PLUGIN(Platform_SoftwareUpdate_AlertPlugin)
Q_IMPORT_QML_PLUGIN(UI_MainWindow_HomeTabPlugin)
Q_IMPORT_QML_PLUGIN(Vantry_VantryUIPlugin)

namespace {

int usage() {
    std::fputs(
        "usage: quillet-screens [--palette light|dark] [--scale <factor>] <folder> [<view>...] | --list\n",
        stderr);
    return 2;
}

struct Options {
    QByteArray palette;
    QByteArray scale;
    bool valid = true;
};

// Reads the options that must be known before the application object exists, and removes them.
Options takeOptions(int& argc, char** argv) {
    Options options;
    int kept = 1;
    for (int index = 1; index < argc; ++index) {
        const QByteArray argument(argv[index]);
        const bool takesValue = argument == "--palette" || argument == "--scale";
        if (!takesValue) {
            argv[kept++] = argv[index];
            continue;
        }
        if (index + 1 >= argc) {
            options.valid = false;
            break;
        }
        const QByteArray value(argv[++index]);
        if (argument == "--palette") {
            options.palette = value;
            options.valid = options.valid && (value == "light" || value == "dark");
        } else {
            bool isNumber = false;
            const double factor = value.toDouble(&isNumber);
            options.scale = value;
            options.valid = options.valid && isNumber && factor >= 0.5 && factor <= 4;
        }
    }
    argc = kept;
    return options;
}

// The height the view wants at the screen's width; 0 when it does not load.
int measuredHeight(const Screen& screen) {
    QObject measuring;
    QmlHarness harness(QSize(screen.size.width(), 600));
    QQuickItem* root =
        harness.loadQml(screen.qml, screen.properties ? screen.properties(&measuring) : QVariantMap());
    return root != nullptr ? qCeil(root->implicitHeight()) : 0;
}

// What a fresh start has: settings in memory only, no recorded hot keys, a new application state.
void startFresh() {
    Platform::UserDefaults::setStandardForTesting(Platform::UserDefaults::inMemory());
    Platform::HotKeyRegistry::resetSharedForTesting();
    AppState::resetSharedForTesting();
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const Options options = takeOptions(argc, argv);
    if (!options.valid) {
        return usage();
    }
    if (!options.scale.isEmpty()) {
        qputenv("QT_SCALE_FACTOR", options.scale);
    }
    QApplication app(argc, argv);
    if (options.palette == "light") {
        QGuiApplication::setPalette(SamplePalettes::light());
    } else if (options.palette == "dark") {
        QGuiApplication::setPalette(SamplePalettes::dark());
    }
    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.isEmpty()) {
        return usage();
    }
    const QList<Screen> screens = ScreenCatalogue::all();
    if (arguments.first() == QLatin1String("--list")) {
        for (const Screen& screen : screens) {
            std::printf("%s %s\n", qPrintable(screen.view), qPrintable(screen.state));
        }
        return 0;
    }
    // An option is never taken for the folder to write to.
    if (arguments.first().startsWith(QLatin1Char('-'))) {
        return usage();
    }
    const QString folder = arguments.takeFirst();
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "quillet-screens: cannot create %s\n", qPrintable(folder));
        return 1;
    }
    int failures = 0;
    int written = 0;
    for (const Screen& screen : screens) {
        if (!arguments.isEmpty() && !arguments.contains(screen.view)) {
            continue;
        }
        startFresh();
        QObject owner;
        QSize size = screen.size;
        if (size.height() == 0) {
            // Measured in a window of its own first: a shown window is not resized under the renderer.
            size.setHeight(measuredHeight(screen));
            startFresh();
        }
        QmlHarness harness(size);
        if (size.isEmpty() || harness.loadQml(screen.qml, screen.properties ? screen.properties(&owner)
                                                                            : QVariantMap()) == nullptr) {
            std::fprintf(stderr, "quillet-screens: %s %s does not load:\n%s\n", qPrintable(screen.view),
                         qPrintable(screen.state), qPrintable(harness.errors()));
            ++failures;
            continue;
        }
        // The pane fills the window, as a window's content does.
        harness.root()->setSize(size);
        const QString path = QDir(folder).filePath(screen.fileName());
        if (!harness.grab().save(path)) {
            std::fprintf(stderr, "quillet-screens: cannot write %s\n", qPrintable(path));
            ++failures;
            continue;
        }
        std::printf("%s\n", qPrintable(path));
        ++written;
    }
    if (written == 0 && failures == 0) {
        std::fputs("quillet-screens: no view of that name (see --list)\n", stderr);
        return 1;
    }
    return failures == 0 ? 0 : 1;
}
