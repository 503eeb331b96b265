/*
 * Runs one table of path kinds through readRegularFile with a limit of 5 bytes and compares the
 * bytes, the error text and the missing flag. The entries are created first in the temporary home;
 * "absent" is deliberately not.
 */
#include <sys/stat.h>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "Platform/Files/RegularFile.h"
#include "TestSupport/TemporaryHome.h"

using Platform::Files::Links;
using Platform::Files::readRegularFile;

namespace {

QString pathOf(const char* name) {
    return TestSupport::currentHome().path() + QLatin1Char('/') + QLatin1String(name);
}

// The assertions return from this helper only; the test itself goes on after a failed write.
void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

} // namespace

TEST(RegularFile, ReadsOnlyARegularFileWithinTheLimit) {
    // The two sizes sit on either side of the limit: 5 bytes are still accepted, 6 are refused.
    write(pathOf("small"), "12345");
    write(pathOf("large"), "123456");
    ASSERT_TRUE(QFile::link(pathOf("small"), pathOf("link")));
    // Nothing ever opens the FIFO for writing, so a blocking open would hang the test instead of
    // failing it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pathOf("fifo")).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkpath(pathOf("folder")));

    const struct {
        const char* name;
        Links links;
        std::optional<QByteArray> bytes;
        const char* error;
        bool missing;
    } cases[] = {
        {"small", Links::Refuse, QByteArray("12345"), "", false},
        {"large", Links::Refuse, std::nullopt, "larger than 5 bytes", false},
        {"link", Links::Follow, QByteArray("12345"), "", false},
        {"link", Links::Refuse, std::nullopt, "symbolic link", false},
        {"fifo", Links::Refuse, std::nullopt, "not a regular file", false},
        {"folder", Links::Refuse, std::nullopt, "not a regular file", false},
        {"absent", Links::Refuse, std::nullopt, "", true},
    };
    for (const auto& row : cases) {
        const auto contents = readRegularFile(pathOf(row.name), 5, row.links);
        EXPECT_EQ(contents.bytes, row.bytes) << row.name;
        EXPECT_TRUE(contents.error.contains(QLatin1String(row.error)))
            << row.name << ": " << contents.error.toStdString();
        EXPECT_EQ(contents.missing, row.missing) << row.name;
    }
}
