/*
 * Checks how one desktop file is parsed, from raw text to the fields of an entry. Most tests pass
 * text through readText, which writes it to a file and reads it back under a fixed identifier and
 * a chosen locale. Reading fails when the file or its main group is missing, whereas an entry that
 * is readable but no application is returned and told apart by isApplication().
 */
#include <gtest/gtest.h>

#include "Platform/Workspace/DesktopEntry.h"
#include "Platform/Workspace/Tests/DesktopFixtures.h"
#include "TestSupport/TemporaryHome.h"

using Platform::DesktopEntry;

namespace {

// One path serves all texts, as each write replaces the one before.
QString fixturePath() {
    return TestSupport::currentHome().path() + QStringLiteral("/entry.desktop");
}

// The locale is passed in, so the results do not depend on the environment of the test run.
std::optional<DesktopEntry> readText(const QString& text, const QString& locale = {}) {
    DesktopFixtures::writeFile(fixturePath(), text);
    return DesktopEntry::read(fixturePath(), QStringLiteral("org.example.Entry"), locale);
}

// There is deliberately no plain "sr" or "sr_RS" name, so that a locale without a modifier has to
// fall back to the unlocalized one.
const QString localizedEntry = QStringLiteral("# a comment\n"
                                              "[Desktop Entry]\n"
                                              "Type=Application\n"
                                              "Name=Editor\n"
                                              "Name[de]=Bearbeiter\n"
                                              "Name[de_CH]=Schreiber\n"
                                              "Name[sr@latin]=Urednik\n"
                                              "Name[sr_RS@latin]=Uređivač\n"
                                              "Exec=editor %U\n");

} // namespace

TEST(DesktopEntry, PicksTheMostSpecificNameForTheLocale) {
    struct Case {
        const char* locale;
        const char* name;
    };
    // The encoding is ignored, and the match goes from specific to general. "de_AT.UTF-8" finds no
    // de_AT and takes "de". "sr_ME@latin" finds no name for its country and takes "sr@latin",
    // whereas "sr_RS" must not take a name marked @latin and ends at "Editor".
    const Case cases[] = {
        {"", "Editor"},
        {"C", "Editor"},
        {"C.UTF-8", "Editor"},
        {"en_US.UTF-8", "Editor"},
        {"de", "Bearbeiter"},
        {"de_AT.UTF-8", "Bearbeiter"},
        {"de_CH.UTF-8", "Schreiber"},
        {"sr_RS.UTF-8@latin", "Uređivač"},
        {"sr_ME@latin", "Urednik"},
        {"sr_RS", "Editor"},
    };
    for (const Case& c : cases) {
        const auto entry = readText(localizedEntry, QString::fromUtf8(c.locale));
        ASSERT_TRUE(entry) << c.locale;
        EXPECT_EQ(entry->name, QString::fromUtf8(c.name)) << c.locale;
    }
}

// Mixes a byte order mark, both kinds of line ending and spaces around "=" in one text. The first
// Name wins, and Hidden=true in the action group must not reach the entry.
TEST(DesktopEntry, ReadsTheDesktopEntryGroupOnly) {
    const auto entry = readText(QStringLiteral("\uFEFF[Desktop Entry]\r\n"
                                               "Type = Application\r\n"
                                               "Name=Sketch\\sPad\r\n"
                                               "Name=Second name is ignored\n"
                                               "Exec=sketch \\\\x\n"
                                               "StartupWMClass=SketchPad\n"
                                               "NoDisplay=true\n"
                                               "Hidden=false\n"
                                               "Path=/tmp\n"
                                               "[Desktop Action New]\n"
                                               "Name=New Sketch\n"
                                               "Hidden=true\n"));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->id, QStringLiteral("org.example.Entry"));
    EXPECT_EQ(entry->type, QStringLiteral("Application"));
    EXPECT_EQ(entry->name, QStringLiteral("Sketch Pad"));
    // The C++ literal puts two backslashes into the file, and unescaping the value leaves one.
    EXPECT_EQ(entry->exec, QStringLiteral("sketch \\x"));
    EXPECT_EQ(entry->startupWMClass, QStringLiteral("SketchPad"));
    EXPECT_EQ(entry->workingDirectory, QStringLiteral("/tmp"));
    EXPECT_TRUE(entry->noDisplay);
    EXPECT_FALSE(entry->hidden);
    EXPECT_TRUE(entry->isApplication());
}

TEST(DesktopEntry, RejectsFilesThatAreNotDesktopEntries) {
    EXPECT_FALSE(readText(QStringLiteral("Type=Application\nName=No group\n")));
    EXPECT_FALSE(readText(QStringLiteral("[Desktop Action New]\nName=Wrong group\n")));
    EXPECT_FALSE(DesktopEntry::read(QStringLiteral("/nonexistent/x.desktop"), QStringLiteral("x"), {}));

    // A link is a valid entry, so reading succeeds and only the type rules it out as an
    // application.
    const auto link =
        readText(QStringLiteral("[Desktop Entry]\nType=Link\nName=Site\nURL=https://example.org\n"));
    ASSERT_TRUE(link);
    EXPECT_FALSE(link->isApplication());
    // Without a name the entry can still be read, but it does not count as an application.
    const auto nameless = readText(QStringLiteral("[Desktop Entry]\nType=Application\nExec=x\n"));
    ASSERT_TRUE(nameless);
    EXPECT_FALSE(nameless->isApplication());
}

TEST(DesktopEntry, MessagesLocaleFollowsThePosixOrder) {
    // The order here is the order of the restoring lines at the end, which use the positions 0 to
    // 2.
    const QByteArray saved[] = {qgetenv("LC_ALL"), qgetenv("LC_MESSAGES"), qgetenv("LANG")};
    qputenv("LANG", "fr_FR.UTF-8");
    qunsetenv("LC_ALL");
    qunsetenv("LC_MESSAGES");
    EXPECT_EQ(DesktopEntry::messagesLocale(), QStringLiteral("fr_FR.UTF-8"));
    // The variables are added from weakest to strongest, and the earlier ones stay set, so each
    // step proves that the new one overrides them.
    qputenv("LC_MESSAGES", "de_DE.UTF-8");
    EXPECT_EQ(DesktopEntry::messagesLocale(), QStringLiteral("de_DE.UTF-8"));
    qputenv("LC_ALL", "it_IT.UTF-8");
    EXPECT_EQ(DesktopEntry::messagesLocale(), QStringLiteral("it_IT.UTF-8"));
    qputenv("LC_ALL", saved[0]);
    qputenv("LC_MESSAGES", saved[1]);
    qputenv("LANG", saved[2]);
}
