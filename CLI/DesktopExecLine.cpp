/*
 * Splits an Exec value in one pass, collecting the current argument in `word` while two flags tell
 * whether it has started and whether a quote is open. Percent signs are looked at first, inside
 * and outside quotes alike; after that the quote state decides how blanks and backslashes are
 * read. A successful result has a program name that is not empty.
 */
#include "DesktopExecLine.h"

namespace Cli {

namespace {

constexpr std::string_view droppedFieldCodes = "fFuUickdDnNvm";

bool isSeparator(char character) {
    return character == ' ' || character == '\t' || character == '\n';
}

// Within quotes a backslash escapes only these characters; before another one it stays in the
// text.
bool isQuotedEscape(char character) {
    return character == '"' || character == '`' || character == '$' || character == '\\';
}

} // namespace

std::optional<std::vector<std::string>> parseDesktopExecLine(std::string_view exec, std::string* error) {
    std::vector<std::string> arguments;
    std::string word;
    // A word counts once it has text or quotes, so "" stays an empty argument and %U alone vanishes.
    bool wordStarted = false;
    bool quoted = false;

    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char character = exec[i];
        if (character == '%') {
            if (i + 1 == exec.size()) {
                *error = "the Exec line ends with a lone %";
                return std::nullopt;
            }
            const char code = exec[++i];
            if (code == '%') {
                word += '%';
                wordStarted = true;
            } else if (droppedFieldCodes.find(code) == std::string_view::npos) {
                *error = std::string("the Exec line has the unknown field code %") + code;
                return std::nullopt;
            }
        } else if (quoted) {
            if (character == '"') {
                // A closing quote does not end the argument: a"b c"d becomes the single argument
                // "ab cd".
                quoted = false;
            } else if (character == '\\' && i + 1 < exec.size() && isQuotedEscape(exec[i + 1])) {
                word += exec[++i];
            } else {
                word += character;
            }
        } else if (isSeparator(character)) {
            if (wordStarted) {
                arguments.push_back(std::move(word));
                // A moved-from string has an unspecified value, so it is cleared before the next
                // argument uses it.
                word.clear();
                wordStarted = false;
            }
        } else if (character == '"') {
            quoted = true;
            wordStarted = true;
        } else if (character == '\\' && i + 1 < exec.size()) {
            // Outside quotes the next character is taken literally whatever it is, even a blank or
            // a percent sign.
            word += exec[++i];
            wordStarted = true;
        } else {
            word += character;
            wordStarted = true;
        }
    }
    if (quoted) {
        *error = "the Exec line has an unclosed quote";
        return std::nullopt;
    }
    if (wordStarted) {
        arguments.push_back(std::move(word));
    }
    if (arguments.empty() || arguments.front().empty()) {
        *error = "the Exec line names no program";
        return std::nullopt;
    }
    return arguments;
}

} // namespace Cli
