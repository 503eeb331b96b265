/*
 * Loads the release notes file named by a macro and checks that the document keeps everything but
 * the leading comment block. The file is also read as raw bytes, which serve as the measure for
 * the loaded text and its checksum.
 */
#include <QFile>
#include <QUrl>

#include <gtest/gtest.h>

#include "Vantry/Vantry/ChangelogDocument.h"

namespace {

// The notes the application ships, as its bundle holds them in the build tree.
TEST(ReleaseNotesFile, LoadsWithItsCommentBlockRemoved) {
    const QString path = QStringLiteral(QUILLET_RELEASE_NOTES);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Without a comment block in the file the checks below would prove nothing about its removal.
    ASSERT_TRUE(bytes.startsWith("<!--"));

    const ChangelogDocument document = ChangelogDocument::load(
        QUrl::fromLocalFile(path), QStringLiteral("0.1.0"), QStringLiteral("What's New"));
    EXPECT_TRUE(document.markdown().startsWith(QStringLiteral("# Quillet 0.1")));
    EXPECT_FALSE(document.markdown().contains(QStringLiteral("<!--")));
    EXPECT_FALSE(document.markdown().contains(QStringLiteral("-->")));
    // What remains has to be an exact tail of the file, so nothing behind the block may be trimmed
    // or rewritten.
    EXPECT_TRUE(QString::fromUtf8(bytes).endsWith(document.markdown()));
    EXPECT_NE(document.checksum(), ChangelogDocument::checksumOf(QString::fromUtf8(bytes)));
}

} // namespace
