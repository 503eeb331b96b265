/*
 * Strips comments from text in one forward pass. CharacterText splits the text into graphemes and
 * precomputes line bounds and the nearest non-blank positions. The main loop then finds an opener,
 * lets chainEnd extend the comment over its neighbours, asks removalRange how much surrounding
 * space goes too, and copies what lies between the removed ranges. Positions are grapheme indexes
 * throughout; only slice turns them into string offsets.
 */
#include "ChangelogCommentRemoval.h"

#include <algorithm>
#include <vector>

#include <QStringView>
#include <QTextBoundaryFinder>

namespace {

enum class Kind : unsigned char { other, blank, lineBreak, less, bang, dash, greater, backslash };

constexpr qsizetype notFound = -1;

bool isLineBreakScalar(char16_t unit) {
    switch (unit) {
    case 0x000A:
    case 0x000B:
    case 0x000C:
    case 0x000D:
    case 0x0085:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

Kind kindOf(QStringView character) {
    if (character.isEmpty()) {
        return Kind::other;
    }
    // Tested before the length, because a carriage return with its line feed is one character of
    // two units and must still count as a line break.
    if (isLineBreakScalar(character.front().unicode())) {
        return Kind::lineBreak;
    }
    // A mark joined by a combining character is a longer cluster and so no longer part of the
    // comment syntax.
    if (character.size() != 1) {
        return Kind::other;
    }
    switch (character.front().unicode()) {
    case u' ':
    case u'\t':
        return Kind::blank;
    case u'<':
        return Kind::less;
    case u'!':
        return Kind::bang;
    case u'-':
        return Kind::dash;
    case u'>':
        return Kind::greater;
    case u'\\':
        return Kind::backslash;
    default:
        return Kind::other;
    }
}

// The text as user-perceived characters, with what the comment rules ask of each position precomputed,
// so the whole removal stays linear in the length of the text.
class CharacterText {
public:
    explicit CharacterText(const QString& text)
        : m_text(text) {
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
        qsizetype start = 0;
        for (qsizetype end = finder.toNextBoundary(); end != -1 && start < text.size();
             end = finder.toNextBoundary()) {
            m_offsets.push_back(start);
            m_kinds.push_back(kindOf(QStringView(text).mid(start, end - start)));
            start = end;
        }
        // One offset more than there are characters, so slice can take size() as its upper bound.
        m_offsets.push_back(text.size());
        const qsizetype count = size();

        // The tables have an entry for size() as well, since a comment that closes the text has
        // its end there.
        m_lineStart.resize(count + 1);
        qsizetype lineStart = 0;
        for (qsizetype index = 0; index <= count; ++index) {
            // Stored before the break at this index is considered, so a break belongs to the line
            // it ends: for "a\nb" the entries are 0, 0, 2, 2.
            m_lineStart[index] = lineStart;
            if (index < count && m_kinds[index] == Kind::lineBreak) {
                lineStart = index + 1;
            }
        }
        m_lineEnd.resize(count + 1);
        m_nextOther.resize(count + 1);
        qsizetype lineEnd = count;
        qsizetype nextOther = count;
        // Runs backwards and updates before storing, so a position that holds a match is its own
        // answer.
        for (qsizetype index = count; index >= 0; --index) {
            if (index < count && m_kinds[index] == Kind::lineBreak) {
                lineEnd = index;
            }
            if (index < count && isOther(index)) {
                nextOther = index;
            }
            m_lineEnd[index] = lineEnd;
            m_nextOther[index] = nextOther;
        }
        m_previousOther.resize(count + 1);
        qsizetype previousOther = notFound;
        for (qsizetype index = 0; index <= count; ++index) {
            m_previousOther[index] = previousOther;
            if (index < count && isOther(index)) {
                previousOther = index;
            }
        }
    }

    qsizetype size() const { return static_cast<qsizetype>(m_kinds.size()); }
    Kind kind(qsizetype index) const { return m_kinds[index]; }
    // Wider than Kind::other: dashes, angle brackets and backslashes count too, because they are
    // visible text when a line is checked for being otherwise empty.
    bool isOther(qsizetype index) const {
        return m_kinds[index] != Kind::blank && m_kinds[index] != Kind::lineBreak;
    }

    // Just after the last line break before `index`, or the start.
    qsizetype lineStart(qsizetype index) const { return m_lineStart[index]; }
    // The first line break at or after `index`, or the end.
    qsizetype lineEnd(qsizetype index) const { return m_lineEnd[index]; }
    // The last position before `index` holding neither a blank nor a line break, or notFound.
    qsizetype previousOther(qsizetype index) const { return m_previousOther[index]; }
    // The first position at or after `index` holding neither a blank nor a line break, or the end.
    qsizetype nextOther(qsizetype index) const { return m_nextOther[index]; }

    bool matches(qsizetype index, std::initializer_list<Kind> pattern) const {
        // chainEnd may ask about size() itself, where m_kinds has no entry, so the remaining room
        // is checked before comparing.
        if (index < 0 || size() - index < static_cast<qsizetype>(pattern.size())) {
            return false;
        }
        return std::equal(pattern.begin(), pattern.end(), m_kinds.begin() + index);
    }
    bool isOpener(qsizetype index) const {
        return matches(index, {Kind::less, Kind::bang, Kind::dash, Kind::dash});
    }
    bool isCloser(qsizetype index) const { return matches(index, {Kind::dash, Kind::dash, Kind::greater}); }

    // Finds escaped openers too; the caller has to check isEscaped.
    qsizetype findOpener(qsizetype from) const {
        for (qsizetype index = from; index + 4 <= size(); ++index) {
            if (isOpener(index)) {
                return index;
            }
        }
        return notFound;
    }
    qsizetype findCloser(qsizetype from) const {
        for (qsizetype index = from; index + 3 <= size(); ++index) {
            if (isCloser(index)) {
                return index;
            }
        }
        return notFound;
    }
    // Preceded by an odd number of consecutive backslashes.
    bool isEscaped(qsizetype opener) const {
        qsizetype backslashes = 0;
        for (qsizetype index = opener - 1; index >= 0 && m_kinds[index] == Kind::backslash; --index) {
            ++backslashes;
        }
        // One backslash escapes the opener; two pair up with each other and leave it active.
        return backslashes % 2 == 1;
    }

    QStringView slice(qsizetype from, qsizetype to) const {
        return QStringView(m_text).mid(m_offsets[from], m_offsets[to] - m_offsets[from]);
    }

private:
    // A reference, not a copy: the string must outlive this object and stay unchanged, or the
    // offsets no longer fit it.
    const QString& m_text;
    std::vector<qsizetype> m_offsets;
    std::vector<Kind> m_kinds;
    std::vector<qsizetype> m_lineStart;
    std::vector<qsizetype> m_lineEnd;
    std::vector<qsizetype> m_previousOther;
    std::vector<qsizetype> m_nextOther;
};

struct Range {
    qsizetype start;
    qsizetype end;
};

// The end of a chain of comments that starts with the comment ending at `end`: later comments separated
// from it only by blanks join it.
qsizetype chainEnd(const CharacterText& text, qsizetype end) {
    for (;;) {
        qsizetype next = end;
        while (next < text.size() && text.kind(next) == Kind::blank) {
            ++next;
        }
        if (!text.isOpener(next) || text.isEscaped(next)) {
            return end;
        }
        const qsizetype closer = text.findCloser(next + 4);
        // A neighbour without a closer stays in the text, while the comments before it still go.
        if (closer == notFound) {
            return end;
        }
        end = closer + 3;
    }
}

// Widens the half-open range of a comment chain by the space that would be left over. The chain
// may span lines, so text before it is judged on its first line and text after it on its last. In
// the examples below, [c] stands for a comment.
Range removalRange(const CharacterText& text, qsizetype start, qsizetype end) {
    const qsizetype lineStart = text.lineStart(start);
    const qsizetype lineEnd = text.lineEnd(end);
    // notFound is -1 and a line start is at least 0, so having no earlier text gives false.
    const bool otherBefore = text.previousOther(start) >= lineStart;
    const bool otherAfter = text.nextOther(end) < lineEnd;

    if (!otherBefore) {
        if (otherAfter) {
            // Indentation and the blanks after the comment both stay: "  [c] b" becomes three
            // blanks and "b".
            return {start, end};
        }
        // Alone on its line (or lines): the line goes, with its line break when it has one.
        return {lineStart, lineEnd < text.size() ? lineEnd + 1 : lineEnd};
    }
    qsizetype blanksBefore = start;
    while (blanksBefore > lineStart && text.kind(blanksBefore - 1) == Kind::blank) {
        --blanksBefore;
    }
    if (end == lineEnd) {
        return {blanksBefore, end};
    }
    // Text touches the closer, so the blanks before the comment must stay as the separator: "a
    // [c]b" becomes "a b".
    if (text.kind(end) != Kind::blank) {
        return {start, end};
    }
    // With text on both sides only the blanks before go: "a [c] b" becomes "a b". With nothing but
    // blanks after, those go too, and the line break stays.
    return {blanksBefore, otherAfter ? end : lineEnd};
}

} // namespace

QString removingChangelogComments(const QString& input) {
    const CharacterText text(input);
    QString result;
    result.reserve(input.size());
    qsizetype copy = 0;
    qsizetype search = 0;
    for (;;) {
        const qsizetype opener = text.findOpener(search);
        if (opener == notFound) {
            break;
        }
        if (text.isEscaped(opener)) {
            // copy is not moved, so the escaped opener goes out with the next slice, its
            // backslashes included.
            search = opener + 4;
            continue;
        }
        // The search starts past the opener's four characters, so its dashes cannot also serve as
        // the closer's.
        const qsizetype closer = text.findCloser(opener + 4);
        if (closer == notFound) {
            break;
        }
        const qsizetype end = chainEnd(text, closer + 3);
        const Range removed = removalRange(text, opener, end);
        // Nothing to copy when the removed range begins where the last one ended or at the start
        // of the text.
        if (copy < removed.start) {
            result.append(text.slice(copy, removed.start));
        }
        copy = std::max(copy, removed.end);
        // removed.end may lie beyond end, but only blanks and a line break are between them, so no
        // opener is missed or found twice.
        search = end;
    }
    if (copy < text.size()) {
        result.append(text.slice(copy, text.size()));
    }
    return result;
}
