/*
 * Runs the os-release parser over sample files and compares each field, then checks the order of
 * fallbacks and the cached result for the running system. The samples make the parsing tests
 * independent of the machine, while the fallback is compared with what QSysInfo reports there.
 */
#include <QSysInfo>

#include <gtest/gtest.h>

#include "Platform/System/OperatingSystem.h"

using Platform::System::OperatingSystem;

namespace {

QString fixture(const char* name) {
    // OS_RELEASE_FIXTURES is a string literal supplied by the build and joined to the slash at
    // compile time, so the samples are found from any working directory.
    return QStringLiteral(OS_RELEASE_FIXTURES "/") + QString::fromLatin1(name);
}

} // namespace

// Ubuntu's "22.04" must give minor version 4 while the text keeps its zero. The rolling release
// has an empty version and zeros, and the empty file gets the default names. In the quoting case
// the name keeps its backslashes, as single quotes are literal, while the double-quoted pretty
// name loses its escapes and keeps $HOME unexpanded.
TEST(OperatingSystem, ReadsNameAndVersionFromOsRelease) {
    const struct {
        const char* file;
        OperatingSystem expected;
    } cases[] = {
        {"debian-12",
         {QStringLiteral("Debian GNU/Linux"), QStringLiteral("Debian GNU/Linux 12 (bookworm)"),
          QStringLiteral("12"), 12, 0, 0}},
        {"ubuntu-22.04",
         {QStringLiteral("Ubuntu"), QStringLiteral("Ubuntu 22.04.4 LTS"), QStringLiteral("22.04"), 22, 4, 0}},
        {"fedora-39",
         {QStringLiteral("Fedora Linux"), QStringLiteral("Fedora Linux 39 (Workstation Edition)"),
          QStringLiteral("39"), 39, 0, 0}},
        {"arch-rolling", {QStringLiteral("Arch Linux"), QStringLiteral("Arch Linux"), QString(), 0, 0, 0}},
        {"quoting",
         {QStringLiteral("Quoted \\\"Single\\\""), QStringLiteral("Escaped \"Double\" $HOME \\ and `ticks`"),
          QStringLiteral("1.2.3"), 1, 2, 3}},
        {"empty", {QStringLiteral("Linux"), QStringLiteral("Linux"), QString(), 0, 0, 0}},
    };
    for (const auto& entry : cases) {
        const auto system = Platform::System::readOsRelease(fixture(entry.file));
        // An assertion, because the lines below dereference the optional; the file name in each
        // message tells which case failed.
        ASSERT_TRUE(system.has_value()) << entry.file;
        EXPECT_EQ(system->name, entry.expected.name) << entry.file;
        EXPECT_EQ(system->prettyName, entry.expected.prettyName) << entry.file;
        EXPECT_EQ(system->version, entry.expected.version) << entry.file;
        EXPECT_EQ(system->majorVersion, entry.expected.majorVersion) << entry.file;
        EXPECT_EQ(system->minorVersion, entry.expected.minorVersion) << entry.file;
        EXPECT_EQ(system->patchVersion, entry.expected.patchVersion) << entry.file;
    }
}

TEST(OperatingSystem, TakesTheFirstReadableFileElseQSysInfo) {
    const QString missing = fixture("missing");
    EXPECT_FALSE(Platform::System::readOsRelease(missing).has_value());
    // The missing path is passed over and Fedora's file wins because it comes before Debian's, not
    // because it is a better match.
    EXPECT_EQ(Platform::System::operatingSystem({missing, fixture("fedora-39"), fixture("debian-12")}).name,
              QStringLiteral("Fedora Linux"));

    const OperatingSystem fallback = Platform::System::operatingSystem({missing});
    EXPECT_EQ(fallback.name, QStringLiteral("Linux"));
    EXPECT_EQ(fallback.prettyName, QSysInfo::prettyProductName());
    // The version's text depends on the machine, so the test asks only that there is one; the
    // kernel version fills in when the product version is unknown.
    EXPECT_FALSE(fallback.version.isEmpty());
}

TEST(OperatingSystem, TheRunningSystemHasAName) {
    const OperatingSystem& system = Platform::System::currentOperatingSystem();
    EXPECT_FALSE(system.name.isEmpty());
    EXPECT_FALSE(system.prettyName.isEmpty());
    // Equal addresses show that both calls return the one cached object, not two equal copies.
    EXPECT_EQ(&system, &Platform::System::currentOperatingSystem());
}
