// Writes a sample Shortcuts library into a home folder, so that Quillet can be tried on a machine
// without the Shortcuts app: the real workflows of the fixture collection, a few of them still holding
// the legacy Tagger action.

#include <cstdio>
#include <exception>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "TestSupport/RealWorkflows.h"
#include "TestSupport/ShortcutsActions.h"
#include "TestSupport/ShortcutsLibraryBuilder.h"

using namespace TestSupport;

namespace {

// Pairs a fixture's file name with the action to append to that workflow.
struct LegacyTag {
    const char* file;
    QVariantMap action;
};

// Names must equal the fixture's file name exactly. One that matches nothing raises no error and
// only lowers the tagged count printed at the end. The entries vary on purpose: one global action,
// one app with a submenu and two apps without.
QList<LegacyTag> legacyTags() {
    using namespace ShortcutsActions;
    return {
        {"coin-flip.actions.bplist", globalTaggerAction()},
        {"create-gist.actions.bplist",
         appTaggerAction(QStringLiteral("Text Editor"), QStringLiteral("org.gnome.TextEditor"),
                         QStringLiteral("Developer"))},
        {"celsius-to-fahrenheit.actions.bplist",
         appTaggerAction(QStringLiteral("Calculator"), QStringLiteral("org.gnome.Calculator"))},
        {"find-on-youtube.actions.bplist",
         appTaggerAction(QStringLiteral("Firefox ESR"), QStringLiteral("firefox-esr"))},
    };
}

void printLine(const QString& text, FILE* stream = stdout) {
    std::fputs(qPrintable(text + QLatin1Char('\n')), stream);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("make-sample-library"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes a sample Shortcuts library to <home>/Library/Shortcuts/Shortcuts.sqlite."));
    parser.addHelpOption();
    const QCommandLineOption homeOption(QStringLiteral("home"),
                                        QStringLiteral("Home folder (default: $HOME)."),
                                        QStringLiteral("folder"), QDir::homePath());
    const QCommandLineOption walOption(QStringLiteral("wal"),
                                       QStringLiteral("Write the library in WAL journal mode."));
    const QCommandLineOption forceOption(QStringLiteral("force"),
                                         QStringLiteral("Replace an existing library (it is lost)."));
    parser.addOptions({homeOption, walOption, forceOption});
    // Prints help or reports a bad option and then exits the process itself, so the code below
    // runs only with valid options.
    parser.process(application);

    // Makes a relative folder absolute against the working directory: "demo" given in /tmp becomes
    // /tmp/demo, and messages show the full path.
    const QString home = QFileInfo(parser.value(homeOption)).absoluteFilePath();
    const QString path = ShortcutsLibraryBuilder::libraryPath(home);
    // Decided before any workflow is loaded, because write() itself replaces an existing file
    // without asking.
    if (QFileInfo::exists(path) && !parser.isSet(forceOption)) {
        printLine(QStringLiteral("%1 already exists; pass --force to replace it.").arg(path), stderr);
        return 1;
    }

    try {
        ShortcutsLibraryBuilder builder;
        const QList<RealWorkflows::Entry> entries = RealWorkflows::entries();
        const QList<LegacyTag> tags = legacyTags();
        int tagged = 0;
        for (const RealWorkflows::Entry& entry : entries) {
            // The actions are decoded so that one can be appended, then encoded again by the
            // builder. The stored bytes may therefore differ from the fixture's, unlike with
            // addRealWorkflows().
            QVariantList actions = ShortcutsActions::decode(RealWorkflows::actionData(entry));
            for (const LegacyTag& tag : tags) {
                if (entry.file == QLatin1String(tag.file)) {
                    actions.append(tag.action);
                    ++tagged;
                }
            }
            builder.addWorkflow(entry.title, actions);
        }
        builder.write(path, parser.isSet(walOption) ? ShortcutsLibraryBuilder::JournalMode::WriteAhead
                                                    : ShortcutsLibraryBuilder::JournalMode::Rollback);
        // The path is filled in last, so a "%1" or "%2" inside a folder name is not taken for a
        // placeholder by a later arg().
        printLine(QStringLiteral("Wrote %1 workflows (%2 with the legacy Tagger action) to %3")
                      .arg(builder.rows().size())
                      .arg(tagged)
                      .arg(path));
    } catch (const std::exception& error) {
        // Passing both texts to one arg() call replaces them in a single pass, so percent signs in
        // the path or the error stay untouched.
        printLine(QStringLiteral("Could not write %1: %2").arg(path, QString::fromUtf8(error.what())),
                  stderr);
        return 1;
    }
    return 0;
}
