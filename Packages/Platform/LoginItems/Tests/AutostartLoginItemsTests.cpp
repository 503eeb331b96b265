/*
 * Exercises AutostartLoginItems on real files below the test's config home. Some tests write
 * through setEnabled() and read the entry back; others put a file in place by hand and ask
 * isEnabled(). execValue() and execArguments() act as a small desktop-side reader, so the path
 * test checks a round trip instead of fixed text. The tests count on starting without an autostart
 * entry.
 */
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "Platform/LoginItems/AutostartLoginItems.h"
#include "TestSupport/TemporaryHome.h"

using Platform::AutostartLoginItems;

namespace {

// Spelled out here instead of asked from the object, so the default constructor has something
// independent to be compared with.
QString entryPath() {
    return TestSupport::currentHome().configHome() + QStringLiteral("/autostart/co.ferrowin.Quillet.desktop");
}

// An entry that can't be opened reads as an empty string, so a missing file shows up as a failed
// comparison in the caller.
QString readEntry() {
    QFile file(entryPath());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// ASSERT_TRUE returns from the function it stands in, which is why this one returns void. A
// failure ends only this helper; the calling test carries on.
void writeEntry(const QByteArray& contents) {
    QDir().mkpath(QFileInfo(entryPath()).absolutePath());
    QFile file(entryPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(contents);
}

// Takes the first Exec line only. A raw newline in the value would cut it short here, and the
// comparison of the arguments would then fail.
QString execValue(const QString& entry) {
    for (const QString& line : entry.split(u'\n')) {
        if (line.startsWith(QStringLiteral("Exec="))) {
            return line.mid(5);
        }
    }
    return {};
}

// How a desktop reads an Exec value: string escapes first, then quoting, then "%%".
QStringList execArguments(const QString& value) {
    QString unescaped;
    for (qsizetype index = 0; index < value.size(); ++index) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (value[index] != u'\\' || index + 1 == value.size()) {
            unescaped += value[index];
            continue;
        }
        switch (value[++index].unicode()) {
        case u'n':
            unescaped += u'\n';
            break;
        case u't':
            unescaped += u'\t';
            break;
        case u'r':
            unescaped += u'\r';
            break;
        case u's':
            unescaped += u' ';
            break;
        // Other characters stand for themselves without the backslash, which is how a pair of
        // backslashes becomes one.
        default:
            unescaped += value[index];
        }
    }
    QStringList arguments;
    QString current;
    bool quoted = false;
    // Tells an empty quoted argument from a mere gap: an opening quote sets it, so "" yields an
    // empty argument, while a second space in a row yields nothing.
    bool started = false;
    for (qsizetype index = 0; index < unescaped.size(); ++index) {
        const QChar character = unescaped[index];
        if (quoted) {
            // Takes the next character literally, so an escaped quote doesn't end the quoted part.
            if (character == u'\\' && index + 1 < unescaped.size()) {
                current += unescaped[++index];
            } else if (character == u'"') {
                quoted = false;
            } else {
                current += character;
            }
        } else if (character == u'"') {
            quoted = true;
            started = true;
        } else if (character == u' ') {
            if (started) {
                arguments.append(current);
            }
            current.clear();
            started = false;
        } else {
            current += character;
            started = true;
        }
    }
    if (started) {
        arguments.append(current);
    }
    // Done after the splitting, on finished arguments: /tmp/100%%/%%u/quillet becomes
    // /tmp/100%/%u/quillet again.
    for (QString& argument : arguments) {
        argument.replace(QStringLiteral("%%"), QStringLiteral("%"));
    }
    return arguments;
}

} // namespace

TEST(AutostartLoginItems, DefaultsToTheUsersAutostartFolderAndTheRunningProgram) {
    const AutostartLoginItems items;
    EXPECT_EQ(items.entryPath(), entryPath());
    // The link in /proc leads to the binary of this very process, here the test program.
    EXPECT_EQ(items.executablePath(), QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath());
}

TEST(AutostartLoginItems, EnablingWritesAnEntryStartingTheProgramHidden) {
    AutostartLoginItems items(entryPath(), QStringLiteral("/usr/bin/quillet"));
    EXPECT_FALSE(items.isEnabled());

    ASSERT_EQ(items.setEnabled(true), std::nullopt);
    EXPECT_TRUE(items.isEnabled());
    // A path without reserved characters stays unquoted, so the whole file can be compared as
    // plain text.
    EXPECT_EQ(readEntry(), QStringLiteral("[Desktop Entry]\nType=Application\nName=Quillet\n"
                                          "Exec=/usr/bin/quillet --hidden\nIcon=co.ferrowin.Quillet\n"));
    struct stat info = {};
    ASSERT_EQ(::stat(QFile::encodeName(entryPath()).constData(), &info), 0);
    // The mask drops the file type bits that st_mode also holds, leaving the permissions: the
    // owner may write, everyone may read.
    EXPECT_EQ(info.st_mode & 0777, 0644u);

    ASSERT_EQ(items.setEnabled(false), std::nullopt);
    EXPECT_FALSE(items.isEnabled());
    EXPECT_FALSE(QFile::exists(entryPath()));
    // With the entry already gone, disabling again counts as success.
    EXPECT_EQ(items.setEnabled(false), std::nullopt);
}

TEST(AutostartLoginItems, TheExecLineNamesAnyPathExactly) {
    // Between them the paths reach every layer of the escaping: spaces and quotes, characters
    // special inside quotes, percent signs, control characters that need string escapes, and
    // letters beyond ASCII that must survive the file's encoding.
    const QString paths[] = {
        QStringLiteral("/opt/Quillet App/bin/quillet"),  QStringLiteral("/tmp/it's \"quoted\"/quillet"),
        QStringLiteral("/tmp/$HOME `date` \\x/quillet"), QStringLiteral("/tmp/100%/%u/quillet"),
        QStringLiteral("/tmp/new\nline\ttab/quillet"),   QStringLiteral("/tmp/Grüße;(a|b)&*?#~<>/quillet"),
    };
    for (const QString& path : paths) {
        AutostartLoginItems items(entryPath(), path);
        ASSERT_EQ(items.setEnabled(true), std::nullopt);
        const QString exec = execValue(readEntry());
        EXPECT_FALSE(exec.contains(u'\n'));
        EXPECT_EQ(execArguments(exec), (QStringList{path, QStringLiteral("--hidden")})) << exec.toStdString();
    }
}

TEST(AutostartLoginItems, AnEntrySwitchedOffByTheDesktopIsNotEnabled) {
    // The rows also pin down the parsing: spaces around the equals sign are accepted, a commented
    // line doesn't count, and a key counts only in its own group, so Hidden=true below the
    // action's heading leaves the entry enabled.
    const struct {
        QByteArray contents;
        bool enabled;
    } cases[] = {
        {"[Desktop Entry]\nType=Application\nExec=quillet --hidden\n", true},
        {"[Desktop Entry]\nExec=quillet\nHidden=true\n", false},
        {"[Desktop Entry]\nExec=quillet\nHidden = true\n", false},
        {"[Desktop Entry]\nExec=quillet\nHidden=false\n", true},
        {"[Desktop Entry]\nExec=quillet\nX-GNOME-Autostart-enabled=false\n", false},
        {"[Desktop Entry]\nExec=quillet\n# Hidden=true\n", true},
        {"[Desktop Entry]\nExec=quillet\n[Desktop Action quit]\nHidden=true\n", true},
    };
    // One object serves all rows while the file changes behind its back, so the expected answers
    // need isEnabled() to look at the file anew for each row.
    const AutostartLoginItems items(entryPath(), QStringLiteral("/usr/bin/quillet"));
    for (const auto& entry : cases) {
        writeEntry(entry.contents);
        EXPECT_EQ(items.isEnabled(), entry.enabled) << entry.contents.constData();
    }
}

TEST(AutostartLoginItems, FailuresAreReportedAsErrors) {
    // A file where the autostart folder belongs makes writing fail; a folder where the entry belongs makes
    // removing it fail. Both hold whatever the privileges.
    const QString autostart = QFileInfo(entryPath()).absolutePath();
    QFile blocker(autostart);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    AutostartLoginItems items(entryPath(), QStringLiteral("/usr/bin/quillet"));

    const auto registration = items.setEnabled(true);
    ASSERT_TRUE(registration.has_value());
    EXPECT_EQ(registration->domain(), QStringLiteral("LoginItemsError"));
    EXPECT_EQ(registration->code(), 1);
    EXPECT_TRUE(
        registration->description().startsWith(QStringLiteral("Starting at login could not be turned on: ")));
    // The reason has to name the folder that got in the way, not merely say that writing failed.
    EXPECT_TRUE(registration->description().contains(autostart)) << registration->description().toStdString();
    EXPECT_FALSE(items.isEnabled());

    // The blocking file must go first, since the folder made next needs the same name.
    ASSERT_TRUE(QFile::remove(autostart));
    // The nested folder keeps the one at the entry's path from being empty, so even a removal that
    // accepts empty folders fails.
    ASSERT_TRUE(QDir().mkpath(entryPath() + QStringLiteral("/inside")));
    const auto unregistration = items.setEnabled(false);
    ASSERT_TRUE(unregistration.has_value());
    EXPECT_EQ(unregistration->code(), 2);
}
