/*
 * Checks how a draft becomes an xdg-email command line, and what happens when the program cannot
 * be found. The first test starts a fake program and compares the arguments it received; the
 * second calls the argument builder directly; the third points PATH at an empty folder.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "Platform/Sharing/XdgEmailComposer.h"
#include "TestSupport/FakeCommandOnPath.h"
#include "TestSupport/TemporaryHome.h"

using Platform::Sharing::EmailDraft;
using Platform::Sharing::XdgEmailComposer;

TEST(XdgEmailComposer, HandsEveryTextOverAsOneArgumentWithoutAShell) {
    TestSupport::FakeXdgEmail fake;
    const QString report = TestSupport::currentHome().home() + QStringLiteral("/Desktop/Quillet Report.html");
    // Spaces, quotes, a semicolon, an ampersand and two command substitutions: a shell would split
    // this text or run the touch commands, so it shows whether one is involved.
    const QString subject =
        QStringLiteral("Quillet 1.0 (3) feedback; $(touch pwned) \"quoted\" & `touch pwned2`");
    XdgEmailComposer composer;

    ASSERT_TRUE(composer.isAvailable());
    ASSERT_TRUE(composer.compose({subject, {QStringLiteral("support@example.com")}, {report}}));
    // The program is started detached, so compose returns before the fake has recorded its call.
    ASSERT_TRUE(fake.waitForCalls(1));

    EXPECT_EQ(fake.calls(),
              (QList<QStringList>{{QStringLiteral("--subject"), subject, QStringLiteral("--attach"), report,
                                   QStringLiteral("support@example.com")}}));
    // The touch commands name relative files, which would appear in the working directory the
    // started program inherits.
    EXPECT_FALSE(QFile::exists(QDir::current().filePath(QStringLiteral("pwned"))));
    EXPECT_FALSE(QFile::exists(QDir::current().filePath(QStringLiteral("pwned2"))));
}

TEST(XdgEmailComposer, ArgumentsLeaveOutWhatTheDraftLacks) {
    // The cases cover an empty draft, a subject alone, an empty recipient that is skipped among
    // two real ones, and two attachments that each get their own option.
    const struct {
        EmailDraft draft;
        QStringList arguments;
    } cases[] = {
        {{}, {}},
        {{QStringLiteral("Hi"), {}, {}}, {QStringLiteral("--subject"), QStringLiteral("Hi")}},
        {{QString(), {QString(), QStringLiteral("a@example.com"), QStringLiteral("b@example.com")}, {}},
         {QStringLiteral("a@example.com"), QStringLiteral("b@example.com")}},
        {{QString(), {}, {QStringLiteral("/tmp/one"), QStringLiteral("/tmp/two")}},
         {QStringLiteral("--attach"), QStringLiteral("/tmp/one"), QStringLiteral("--attach"),
          QStringLiteral("/tmp/two")}},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(XdgEmailComposer::arguments(entry.draft), entry.arguments)
            << entry.arguments.join(QLatin1Char(' ')).toStdString();
    }
}

TEST(XdgEmailComposer, WithoutXdgEmailOnPathTheServiceIsAbsent) {
    const QByteArray previousPath = qgetenv("PATH");
    QTemporaryDir emptyFolder;
    qputenv("PATH", QFile::encodeName(emptyFolder.path()));
    XdgEmailComposer composer;
    const bool available = composer.isAvailable();
    const bool composed = composer.compose({QStringLiteral("Hi"), {QStringLiteral("a@example.com")}, {}});
    // PATH belongs to the whole process, so it is put back before the results are checked.
    qputenv("PATH", previousPath);

    EXPECT_FALSE(available);
    EXPECT_FALSE(composed);
}
