// The release notes' bytes: the UTF-8 check, the comment removal and the checksum. The removal is compared
// with a plain, slow reading of the same rules, written apart from the one the application uses.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QTextBoundaryFinder>

#include "Plinth/CustomProtocols/ErrorException.h"
#include "Vantry/Vantry/ChangelogCommentRemoval.h"
#include "Vantry/Vantry/ChangelogDocument.h"
#include "Vantry/Vantry/ChangelogDocumentError.h"
#include "Vantry/Vantry/StrictUtf8.h"
#include "fuzz/FuzzCheck.h"

namespace {

// Longer inputs skip the slow reading, which scans back and forth for every comment.
constexpr qsizetype referenceLimit = 4096;

// Splits the text into grapheme clusters and applies the removal rules by index into them. A
// hyphen followed by a combining mark is one cluster and not equal to "-", so it cannot be part of
// an opener or a closer.
class Reference {
public:
    explicit Reference(const QString& text) {
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
        qsizetype start = 0;
        // The finder starts at position 0, so each boundary it returns ends the cluster begun at
        // start. The size test also keeps an empty text from adding an empty cluster, which
        // isLineBreak() could not read.
        for (qsizetype end = finder.toNextBoundary(); end != -1 && start < text.size();
             end = finder.toNextBoundary()) {
            m_characters.push_back(text.mid(start, end - start));
            start = end;
        }
    }

    // Works with two cursors over the original characters: copy is the first one neither output
    // nor dropped yet, search is where the next opener is looked for. Text is output only when a
    // removal or the end of the text settles what happens to it.
    QString stripped() const {
        const qsizetype count = size();
        QString result;
        qsizetype copy = 0;
        qsizetype search = 0;
        for (;;) {
            const qsizetype opener = find(search, &Reference::isOpener);
            if (opener < 0) {
                break;
            }
            // An escaped opener is ordinary text. Only search moves past its four characters; copy
            // stays, so they are output later.
            if (isEscaped(opener)) {
                search = opener + 4;
                continue;
            }
            // The search starts after the opener, so the hyphens of "<!-->" cannot also close it.
            // An opener with no closer ends the loop, and everything from copy onwards is kept.
            const qsizetype closer = find(opener + 4, &Reference::isCloser);
            if (closer < 0) {
                break;
            }
            qsizetype end = closer + 3;
            // Comments with only spaces or tabs between them are removed as one run, so the text
            // around them is judged once. In "<!--a--> <!--b-->" end moves from 8 to 17. If what
            // follows the blanks is no opener, is escaped or is never closed, end stays in front
            // of those blanks.
            for (;;) {
                qsizetype next = end;
                while (next < count && isBlank(next)) {
                    ++next;
                }
                const qsizetype following =
                    isOpener(next) && !isEscaped(next) ? find(next + 4, &Reference::isCloser) : -1;
                if (following < 0) {
                    break;
                }
                end = following + 3;
            }
            // The line runs from the start of the opener's line to the end of the closer's line,
            // so a comment over several lines is judged by what precedes its first line and
            // follows its last.
            qsizetype lineStart = opener;
            while (lineStart > 0 && !isLineBreak(lineStart - 1)) {
                --lineStart;
            }
            qsizetype lineEnd = end;
            while (lineEnd < count && !isLineBreak(lineEnd)) {
                ++lineEnd;
            }
            const Part before = part(lineStart, opener);
            const Part after = part(end, lineEnd);
            qsizetype removeFrom = opener;
            qsizetype removeTo = end;
            qsizetype blanksBefore = opener;
            while (blanksBefore > lineStart && isBlank(blanksBefore - 1)) {
                --blanksBefore;
            }
            // With nothing but blanks on both sides the whole line goes, together with one line
            // break: "a\n<!--x-->\nb" becomes "a\nb". CR LF is a single cluster, so adding one
            // takes both units.
            if (before != Part::other && after != Part::other) {
                removeFrom = lineStart;
                removeTo = lineEnd < count ? lineEnd + 1 : lineEnd;
            } else if (before == Part::other) {
                // Text stands before the comment, so blanks must not be left trailing or doubled:
                // "a <!--x-->" becomes "a", and "a <!--x--> b" becomes "a b". In "a <!--x-->b" the
                // blank before stays, as it is the only separator. When only blanks or nothing
                // come before and text follows, just the comment goes, which keeps the
                // indentation.
                if (after == Part::empty) {
                    removeFrom = blanksBefore;
                } else if (after == Part::blanks) {
                    removeFrom = blanksBefore;
                    removeTo = lineEnd;
                } else if (isBlank(end)) {
                    removeFrom = blanksBefore;
                }
            }
            for (qsizetype index = copy; index < removeFrom; ++index) {
                result += m_characters[static_cast<std::size_t>(index)];
            }
            // Taking the maximum keeps copy from moving backwards, so no character is output
            // twice.
            copy = std::max(copy, removeTo);
            // The search goes on in the original text, not in the joined result. Removing the
            // comment from "<!<!--x-->--" leaves "<!--", which is not taken for a new opener.
            search = end;
        }
        for (qsizetype index = copy; index < count; ++index) {
            result += m_characters[static_cast<std::size_t>(index)];
        }
        return result;
    }

private:
    enum class Part { empty, blanks, other };

    qsizetype size() const { return static_cast<qsizetype>(m_characters.size()); }
    // An index outside the text simply does not match. isOpener() and isCloser() rely on this near
    // the end, and isEscaped() when it steps back past the first character.
    bool is(qsizetype index, const char* text) const {
        return index >= 0 && index < size() &&
               m_characters[static_cast<std::size_t>(index)] == QLatin1String(text);
    }
    bool isBlank(qsizetype index) const { return is(index, " ") || is(index, "\t"); }
    // Unlike is(), this does not test the index, so callers must keep it within the text. Looking
    // at the first code unit makes a CR LF cluster count as one line break.
    bool isLineBreak(qsizetype index) const {
        const char16_t first = m_characters[static_cast<std::size_t>(index)].front().unicode();
        return first == 0x0A || first == 0x0B || first == 0x0C || first == 0x0D || first == 0x85 ||
               first == 0x2028 || first == 0x2029;
    }
    bool isOpener(qsizetype index) const {
        return is(index, "<") && is(index + 1, "!") && is(index + 2, "-") && is(index + 3, "-");
    }
    bool isCloser(qsizetype index) const {
        return is(index, "-") && is(index + 1, "-") && is(index + 2, ">");
    }
    // An odd number of backslashes directly before the index escapes it; an even number is made of
    // escaped backslashes. One before "<!--" keeps the opener as text, two leave it active.
    bool isEscaped(qsizetype index) const {
        qsizetype backslashes = 0;
        while (is(index - 1 - backslashes, "\\")) {
            ++backslashes;
        }
        return backslashes % 2 == 1;
    }
    qsizetype find(qsizetype from, bool (Reference::*matches)(qsizetype) const) const {
        for (qsizetype index = from; index < size(); ++index) {
            if ((this->*matches)(index)) {
                return index;
            }
        }
        return -1;
    }
    Part part(qsizetype from, qsizetype to) const {
        if (from == to) {
            return Part::empty;
        }
        for (qsizetype index = from; index < to; ++index) {
            if (!isBlank(index)) {
                return Part::other;
            }
        }
        return Part::blanks;
    }

    // One non-empty grapheme cluster per element; the indices in this class count these, not code
    // units.
    std::vector<QString> m_characters;
};

// Every code unit of `part`, in order, is found in `whole`.
bool isSubsequence(const QString& part, const QString& whole) {
    qsizetype found = 0;
    for (const QChar unit : whole) {
        if (found < part.size() && part[found] == unit) {
            ++found;
        }
    }
    return found == part.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    // Stateless makes a sequence cut off at the end an error instead of state held for a next
    // call. ConvertInitialBom keeps a leading byte order mark as a character, which the comparison
    // with the original bytes below needs.
    QStringDecoder platform(QStringDecoder::Utf8,
                            QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // The conversion to QString runs the decoder, so hasError() may only be asked after this line.
    const QString decoded = platform(bytes);
    const bool wellFormed = isWellFormedUtf8(bytes);
    Fuzz::check(wellFormed == !platform.hasError(), "the UTF-8 check agrees with the platform's decoder");

    if (!wellFormed) {
        try {
            ChangelogDocument::fromBytes(bytes, QString(), QString());
            // Reached only if nothing was thrown. check() aborts instead of throwing, so the
            // handler below cannot swallow this failure.
            Fuzz::check(false, "bytes that are no UTF-8 are refused");
        } catch (const ErrorException& error) {
            Fuzz::check(error.error() == makeError(ChangelogDocumentError::invalidUTF8),
                        "refused as invalid UTF-8");
        }
        return 0;
    }

    const std::optional<QString> text = strictUtf8Text(bytes);
    Fuzz::check(text.has_value() && *text == decoded && text->toUtf8() == bytes, "the text keeps every byte");

    const QString stripped = removingChangelogComments(*text);
    Fuzz::check(isSubsequence(stripped, *text), "removal only takes characters away");
    // Half of a surrogate pair would not survive the trip through UTF-8, so the two texts would
    // differ.
    Fuzz::check(strictUtf8Text(stripped.toUtf8()) == stripped, "removal never splits a character");
    if (!text->contains(QLatin1String("<!--"))) {
        Fuzz::check(stripped == *text, "text without an opener stays as it is");
    }
    if (text->size() <= referenceLimit) {
        Fuzz::check(stripped == Reference(*text).stripped(), "removal follows the rules as written");
    }

    // There is no handler here: an exception for well-formed bytes leaves the function and stops
    // the run.
    const ChangelogDocument document = ChangelogDocument::fromBytes(bytes, QString(), QString());
    Fuzz::check(document.markdown() == stripped, "the document holds the stripped text");
    Fuzz::check(
        document.checksum().size() == 64 &&
            std::all_of(document.checksum().cbegin(), document.checksum().cend(),
                        [](QChar digit) { return digit.isDigit() || (digit >= u'a' && digit <= u'f'); }),
        "the checksum is 64 lower-case hexadecimal digits");
    return 0;
}
