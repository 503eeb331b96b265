/*
 * Exercises ChangelogDocument from raw bytes to summary: loading a file, decoding it strictly,
 * removing comments and hashing what remains. Most tests build a document in memory through
 * documentOf; those about files go through writtenFile and load. A table of byte sequences tests
 * the UTF-8 functions directly and also through the document, where malformed input must surface
 * as an ErrorException.
 */
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QUrl>

#include <gtest/gtest.h>

#include "Plinth/CustomProtocols/ErrorException.h"
#include "TestSupport/TemporaryHome.h"
#include "Vantry/Vantry/ChangelogDocument.h"
#include "Vantry/Vantry/ChangelogDocumentError.h"
#include "Vantry/Vantry/StrictUtf8.h"

namespace {

// SHA-256 of zero bytes, written out so that the expectation does not depend on the code under
// test.
const QString emptyChecksum =
    QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");

// Version and title are the same in each call, so documents made here differ only through their
// bytes.
ChangelogDocument documentOf(const QByteArray& bytes) {
    return ChangelogDocument::fromBytes(bytes, QStringLiteral("1.0"), QStringLiteral("What's New"));
}

// Uses one fixed name in the current home, and WriteOnly truncates: within the same home a second
// call replaces the first file, so load one before writing the next. The QFile destructor closes
// the file, which puts the bytes on disk before the URL is used.
QUrl writtenFile(const QByteArray& bytes) {
    const QString path = QDir(TestSupport::currentHome().path()).filePath(QStringLiteral("Changelog.md"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return QUrl::fromLocalFile(path);
}

TEST(ChangelogDocument, AnEmptyFileHasTheChecksumOfZeroBytes) {
    const ChangelogDocument document = ChangelogDocument::load(
        writtenFile(QByteArray()), QStringLiteral("1.0"), QStringLiteral("What's New"));
    EXPECT_EQ(document.markdown(), QString());
    EXPECT_EQ(document.checksum(), emptyChecksum);
    EXPECT_EQ(document.version(), QStringLiteral("1.0"));
    EXPECT_EQ(document.title(), QStringLiteral("What's New"));
    // The comment is alone on its line and takes the line break with it, so nothing is left to
    // hash.
    EXPECT_EQ(documentOf("<!-- only a comment -->\n").checksum(), emptyChecksum);
}

TEST(ChangelogDocument, TheChecksumIsTheSha256OfTheTextWithoutComments) {
    const ChangelogDocument document = documentOf("# 1.0\n<!-- draft: ship on Monday -->\n- Tags\n");
    EXPECT_EQ(document.markdown(), QStringLiteral("# 1.0\n- Tags\n"));
    // As sha256sum prints it for the bytes of "# 1.0\n- Tags\n".
    EXPECT_EQ(document.checksum(),
              QStringLiteral("3fdbc916500cba252593e8b66df8b7ec85cb82d0e8febfa34e0097d0647cc9a4"));
}

TEST(ChangelogDocument, OnlyTextOutsideCommentsChangesTheChecksum) {
    const QString original = documentOf("# 1.0\n<!-- draft -->\n- Tags <!-- todo -->\n").checksum();
    EXPECT_EQ(documentOf("# 1.0\n<!-- final, reviewed -->\n- Tags <!-- done -->\n").checksum(), original);
    EXPECT_NE(documentOf("# 1.0\n<!-- draft -->\n- Tags! <!-- todo -->\n").checksum(), original);
    // The words are the same, but CR LF line ends remain in the text and change the hashed bytes.
    EXPECT_NE(documentOf("# 1.0\r\n<!-- draft -->\r\n- Tags <!-- todo -->\r\n").checksum(), original);
}

TEST(ChangelogDocument, AByteOrderMarkStaysInTheTextAndTheChecksum) {
    const ChangelogDocument withMark = documentOf("\xEF\xBB\xBF# 1.0\n");
    EXPECT_EQ(withMark.markdown(), QStringLiteral("\uFEFF# 1.0\n"));
    EXPECT_NE(withMark.checksum(), documentOf("# 1.0\n").checksum());
    // Encoding the text again must give back the three bytes of the mark, which shows that it was
    // neither dropped nor doubled.
    EXPECT_EQ(withMark.markdown().toUtf8(), QByteArray("\xEF\xBB\xBF# 1.0\n"));
}

TEST(ChangelogDocument, TheSummaryCarriesVersionTitleAndChecksum) {
    // "abc" is no hash of "text": this constructor takes the checksum as given, and the summary
    // must pass it on unchanged.
    const ChangelogDocument document(QStringLiteral("2.0"), QStringLiteral("New"), QStringLiteral("text"),
                                     QStringLiteral("abc"));
    EXPECT_EQ(document.summary(),
              ChangelogSummary(QStringLiteral("2.0"), QStringLiteral("New"), QStringLiteral("abc")));
    EXPECT_EQ(document.summary().id(), QStringLiteral("abc"));
    EXPECT_EQ(document.markdown(), QStringLiteral("text"));
}

struct Utf8Case {
    const char* name;
    // A plain literal converts only up to its first NUL, so the "nul byte" row passes its length,
    // 3, explicitly.
    QByteArray bytes;
    bool wellFormed;
};

void PrintTo(const Utf8Case& utf8, std::ostream* out) {
    *out << utf8.name;
}

class Utf8Check : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Check, AcceptsOnlyWellFormedUtf8) {
    EXPECT_EQ(isWellFormedUtf8(GetParam().bytes), GetParam().wellFormed);
    // Both functions must agree. strictUtf8Text also runs Qt's decoder after the range check, so
    // an error there would turn a well-formed row into a failure.
    EXPECT_EQ(strictUtf8Text(GetParam().bytes).has_value(), GetParam().wellFormed);
    if (GetParam().wellFormed) {
        EXPECT_EQ(strictUtf8Text(GetParam().bytes)->toUtf8(), GetParam().bytes);
    } else {
        try {
            documentOf(GetParam().bytes);
            // Reached only when nothing was thrown; without it a document that accepted malformed
            // bytes would pass unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const ErrorException& error) {
            EXPECT_EQ(error.error(), makeError(ChangelogDocumentError::invalidUTF8));
        }
    }
}

// The malformed rows fail at different points of the check. C1 is not a permitted lead at all;
// after E0 the second byte must be at least A0, so 80 fails; after ED it may be at most 9F, so A0
// fails; after F4 at most 8F, so 90 fails. "ok" with E2 80 has two bytes left where three are
// needed, while E2 80 before a space fails on the third byte.
INSTANTIATE_TEST_SUITE_P(
    Sequences, Utf8Check,
    testing::Values(
        Utf8Case{"ascii", "plain", true}, Utf8Case{"two bytes", "caf\xC3\xA9", true},
        Utf8Case{"three bytes", "\xE2\x80\xA6", true}, Utf8Case{"four bytes", "\xF0\x9F\x8E\x89", true},
        Utf8Case{"highest scalar", "\xF4\x8F\xBF\xBF", true}, Utf8Case{"noncharacter", "\xEF\xBF\xBE", true},
        Utf8Case{"nul byte", QByteArray("a\0b", 3), true}, Utf8Case{"overlong slash", "\xC0\xAF", false},
        Utf8Case{"overlong two bytes", "\xC1\xBF", false},
        Utf8Case{"overlong three bytes", "\xE0\x80\xAF", false},
        Utf8Case{"overlong four bytes", "\xF0\x80\x80\xAF", false},
        Utf8Case{"high surrogate", "\xED\xA0\x80", false}, Utf8Case{"low surrogate", "\xED\xBF\xBF", false},
        Utf8Case{"above U+10FFFF", "\xF4\x90\x80\x80", false},
        Utf8Case{"five-byte lead", "\xF8\x88\x80\x80\x80", false},
        Utf8Case{"truncated at the end", "ok\xE2\x80", false},
        Utf8Case{"truncated before ASCII", "\xE2\x80 ok", false},
        Utf8Case{"lone continuation", "\x80", false}, Utf8Case{"invalid byte", "\xFF", false}));

TEST(ChangelogDocument, AMissingFileThrowsTheReadError) {
    try {
        ChangelogDocument::load(QUrl::fromLocalFile(QStringLiteral("/nonexistent/Changelog.md")), QString(),
                                QString());
        ADD_FAILURE() << "no error";
    } catch (const ErrorException& error) {
        EXPECT_EQ(error.error().domain(), QStringLiteral("FileReadError"));
        // The description must name the path, so that a failed load can be traced to its file.
        EXPECT_TRUE(error.error().description().contains(QStringLiteral("/nonexistent/Changelog.md")));
    }
}

TEST(ChangelogDocument, AFileAboveTheSizeLimitIsRefusedAsUnreadable) {
    const QUrl atLimit = writtenFile(QByteArray(ChangelogDocument::maximumFileSize, 'a'));
    // The limit is inclusive. Each 'a' is one byte and one character, so the text's length equals
    // the file's size.
    EXPECT_EQ(ChangelogDocument::load(atLimit, QString(), QString()).markdown().size(),
              ChangelogDocument::maximumFileSize);

    // One byte more is refused, in the same error domain as a missing file.
    const QUrl above = writtenFile(QByteArray(ChangelogDocument::maximumFileSize + 1, 'a'));
    try {
        ChangelogDocument::load(above, QString(), QString());
        ADD_FAILURE() << "no error";
    } catch (const ErrorException& error) {
        EXPECT_EQ(error.error().domain(), QStringLiteral("FileReadError"));
    }
}

} // namespace
