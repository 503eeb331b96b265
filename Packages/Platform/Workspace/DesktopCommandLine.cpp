#include "DesktopCommandLine.h"

namespace Platform {

namespace {

struct Word {
    QString text;
    bool quoted = false;
};

// Splits at unquoted spaces. Inside double quotes a backslash escapes the next character, as the
// rules require for '"', '`', '$' and '\'. Nothing when a quote is left open.
std::optional<QList<Word>> splitWords(const QString& exec) {
    QList<Word> words;
    Word current;
    bool inWord = false;
    bool inQuotes = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (inQuotes) {
            if (c == QLatin1Char('\\') && i + 1 < exec.size()) {
                current.text.append(exec[++i]);
            } else if (c == QLatin1Char('"')) {
                inQuotes = false;
            } else {
                current.text.append(c);
            }
            continue;
        }
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')) {
            if (inWord) {
                words.append(current);
                current = Word();
                inWord = false;
            }
            continue;
        }
        inWord = true;
        if (c == QLatin1Char('"')) {
            inQuotes = true;
            current.quoted = true;
        } else {
            current.text.append(c);
        }
    }
    if (inQuotes) {
        return std::nullopt;
    }
    if (inWord) {
        words.append(current);
    }
    return words;
}

// Expands the field codes of one unquoted word. A word that is only a file or URL code disappears.
QStringList expandedWord(const QString& word, const DesktopEntry& entry) {
    if (word == QLatin1String("%i")) {
        return entry.icon.isEmpty() ? QStringList() : QStringList{QStringLiteral("--icon"), entry.icon};
    }
    QString result;
    bool hadCode = false;
    for (qsizetype i = 0; i < word.size(); ++i) {
        if (word[i] != QLatin1Char('%') || i + 1 == word.size()) {
            result.append(word[i]);
            continue;
        }
        const QChar code = word[++i];
        switch (code.unicode()) {
        case '%':
            result.append(QLatin1Char('%'));
            break;
        case 'c':
            result.append(entry.name);
            break;
        case 'k':
            result.append(entry.filePath);
            break;
        default:
            // %f %F %u %U with nothing to open, the deprecated codes and unknown ones all expand to nothing.
            hadCode = true;
        }
    }
    if (hadCode && result.isEmpty()) {
        return {};
    }
    return {result};
}

} // namespace

std::optional<QStringList> DesktopCommandLine::arguments(const DesktopEntry& entry) {
    const auto words = splitWords(entry.exec);
    if (!words) {
        return std::nullopt;
    }
    QStringList arguments;
    for (const Word& word : *words) {
        // Field codes are not allowed inside quotes; only the escaped percent sign is resolved there.
        if (word.quoted) {
            arguments.append(QString(word.text).replace(QStringLiteral("%%"), QStringLiteral("%")));
        } else {
            arguments.append(expandedWord(word.text, entry));
        }
    }
    if (arguments.isEmpty() || arguments.first().isEmpty()) {
        return std::nullopt;
    }
    return arguments;
}

} // namespace Platform
