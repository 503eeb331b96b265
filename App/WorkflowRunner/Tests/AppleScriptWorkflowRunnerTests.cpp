/*
 * Checks the AppleScript text built from an identifier and an optional input, and what a failed
 * run reports and logs. The script tests compare the text literally or split it with tokenize()
 * and match it against expectedTokens(), so a value that escapes its quotes shows up as extra
 * tokens. The runner tests execute through an Apple events object, wait in finishRuns() and only
 * then read reports() and runnerLog().
 */
#include <optional>

#include "Platform/AppleEvents/FakeAppleEvents.h"
#include "Platform/AppleEvents/LinuxAppleEvents.h"
#include "WorkflowRunner/AppleScriptWorkflowRunner.h"
#include "WorkflowRunner/Tests/WorkflowRunnerTestEnvironment.h"

using Platform::AppleScriptOutcome;
using Platform::FakeAppleEvents;

namespace {

const QString workflowID = QStringLiteral("7F1C2A4E-0B9D-4E55-9C1A-2B3C4D5E6F70");
// Closes the string literal, joins on a shell command and opens a literal again. Pasted in
// unescaped it would still give a well-formed script, so only a comparison of tokens or of the
// exact text can tell the difference.
const QString injection = QStringLiteral("\" & (do shell script \"x\") & \"");

// A token of AppleScript as its compiler reads the script: a string literal (escapes resolved), a line
// break, or any other run of characters between blanks.
struct Token {
    enum class Kind { Word, Literal, LineBreak } kind;
    QString text;
    // Compares kind and text together, so a bare word never equals a quoted literal with the same
    // characters.
    bool operator==(const Token&) const = default;
};

Token word(const char* text) {
    return {Token::Kind::Word, QString::fromUtf8(text)};
}
Token literal(const QString& text) {
    return {Token::Kind::Literal, text};
}
const Token lineBreak{Token::Kind::LineBreak, QString()};

// None when the script does not lex: an unterminated literal or an unknown escape.
std::optional<QList<Token>> tokenize(const QString& script) {
    QList<Token> tokens;
    qsizetype index = 0;
    while (index < script.size()) {
        const QChar character = script[index];
        if (character == u'\n') {
            tokens << lineBreak;
            ++index;
        } else if (character == u' ') {
            ++index;
        } else if (character == u'"') {
            QString text;
            ++index;
            // Inside a literal a raw line break or blank is ordinary text, so "end tell" on a line
            // of its own within an input stays part of that input.
            for (;; ++index) {
                if (index >= script.size()) {
                    return std::nullopt;
                }
                if (script[index] == u'"') {
                    // Leaves index on the closing quote; the increment after the loop steps past
                    // it.
                    break;
                }
                if (script[index] == u'\\') {
                    // Moves onto the escaped character, and the loop's own increment then moves
                    // past it. An escaped quote therefore never reaches the check for the closing
                    // one: "a\"b" is read as a single literal holding a"b.
                    if (++index >= script.size()) {
                        return std::nullopt;
                    }
                    switch (script[index].unicode()) {
                    case u'\\':
                    case u'"':
                        text += script[index];
                        break;
                    case u'n':
                        text += u'\n';
                        break;
                    case u't':
                        text += u'\t';
                        break;
                    case u'r':
                        text += u'\r';
                        break;
                    default:
                        return std::nullopt;
                    }
                } else {
                    text += script[index];
                }
            }
            ++index;
            tokens << literal(text);
        } else {
            QString text;
            // A quote ends a word as well, so id"x" gives a word and a literal just as id "x"
            // does.
            while (index < script.size() && script[index] != u' ' && script[index] != u'\n' &&
                   script[index] != u'"') {
                text += script[index++];
            }
            tokens << Token{Token::Kind::Word, text};
        }
    }
    return tokens;
}

// Lists the tokens of a script with a single run command. An input that is present always adds its
// three tokens, even when blank, whereas script() leaves blank input out, so pass std::nullopt for
// that case. No line break follows the last word, as the script does not end in one.
QList<Token> expectedTokens(const QString& identifier, const std::optional<QString>& input) {
    QList<Token> tokens{word("tell"),      word("application"), literal(QStringLiteral("Shortcuts Events")),
                        lineBreak,         word("ignoring"),    word("application"),
                        word("responses"), lineBreak,           word("run"),
                        word("shortcut"),  word("id"),          literal(identifier)};
    if (input) {
        tokens << word("with") << word("input") << literal(*input);
    }
    tokens << lineBreak << word("end") << word("ignoring") << lineBreak << word("end") << word("tell");
    return tokens;
}

class AppleScriptWorkflowRunnerTest : public WorkflowRunnerTest {
protected:
    void runAndFinish(const std::optional<QString>& input) {
        // The runner is a temporary that is destroyed before finishRuns() waits, so a run has to
        // finish without it.
        AppleScriptWorkflowRunner(m_appleEvents).executeAsyncViaApplescript(workflowID, input);
        finishRuns();
    }

    // Shared with the runner, so that a test can set the outcome before the run and read the
    // executed scripts after it.
    std::shared_ptr<FakeAppleEvents> m_appleEvents = std::make_shared<FakeAppleEvents>();
};

} // namespace

TEST(AppleScriptWorkflowScript, IsFiveIndentedLinesAskingShortcutsEventsWithoutWaiting) {
    EXPECT_EQ(AppleScriptWorkflowRunner::script(QStringLiteral("ID-1"), std::nullopt),
              QStringLiteral("  tell application \"Shortcuts Events\"\n"
                             "    ignoring application responses\n"
                             "        run shortcut id \"ID-1\"\n"
                             "    end ignoring\n"
                             "  end tell"));
    EXPECT_EQ(AppleScriptWorkflowRunner::script(QStringLiteral("ID-1"), QStringLiteral(" \n\t")),
              AppleScriptWorkflowRunner::script(QStringLiteral("ID-1"), std::nullopt))
        << "blank input adds no input part";
    // Index 2 is the run command, the third of the five lines. The outer blanks must survive:
    // trimming only decides whether the input counts as blank.
    EXPECT_EQ(AppleScriptWorkflowRunner::script(QStringLiteral("ID-1"), QStringLiteral("  two words "))
                  .split(u'\n')[2],
              QStringLiteral("        run shortcut id \"ID-1\" with input \"  two words \""));
}

TEST(AppleScriptWorkflowScript, EveryValueParsesBackExactlyAndTheScriptHoldsOneCommand) {
    // Each row breaks a different partial escaping. A trailing backslash left alone would escape
    // the closing quote. If only quotes were escaped, an input starting with \" would become \\",
    // an escaped backslash followed by a quote that ends the literal. The identifier rows show
    // that it needs the same treatment as the input.
    const struct {
        QString identifier;
        std::optional<QString> input;
    } cases[] = {
        {workflowID, injection},
        {workflowID, QStringLiteral("ends in a backslash \\")},
        {workflowID, QStringLiteral("\\\" & (do shell script \"x\") & \"\\")},
        {workflowID, QStringLiteral("line one\nend tell\nline \\n three")},
        {QStringLiteral("id\" & (do shell script \"x\") & \""), std::nullopt},
        {QStringLiteral("id\\"), QStringLiteral("\\\\\\")},
    };
    for (const auto& entry : cases) {
        const QString script = AppleScriptWorkflowRunner::script(entry.identifier, entry.input);
        const auto tokens = tokenize(script);
        // Has to stop the test, because the next line dereferences the optional.
        ASSERT_TRUE(tokens.has_value()) << script.toStdString();
        EXPECT_EQ(*tokens, expectedTokens(entry.identifier, entry.input)) << script.toStdString();
    }
}

TEST_F(AppleScriptWorkflowRunnerTest, SendsTheScriptAndStaysQuietWhenItRuns) {
    runAndFinish(injection);
    EXPECT_EQ(m_appleEvents->executedScripts(),
              QStringList{AppleScriptWorkflowRunner::script(workflowID, injection)});
    EXPECT_TRUE(reports().isEmpty());
    EXPECT_TRUE(runnerLog().isEmpty());
}

TEST_F(AppleScriptWorkflowRunnerTest, ErrorInformationIsReportedAndLoggedWithoutTheInput) {
    const QString input = QStringLiteral("private words");
    // The error message quotes the input, as a real one may, so hiding it in the script alone
    // would not be enough.
    m_appleEvents->setScriptOutcome(AppleScriptOutcome::failed({
        {QStringLiteral("NSAppleScriptErrorMessage"),
         QStringLiteral("Shortcuts Events got an error: Can’t run with input \"private words\".")},
        {QStringLiteral("NSAppleScriptErrorNumber"), -1743},
    }));
    runAndFinish(input);

    ASSERT_EQ(reports().size(), 1);
    const auto report = reports().first();
    ASSERT_TRUE(report.error.has_value());
    EXPECT_EQ(report.error->domain(), QStringLiteral("ShortcutsWorkflowError"));
    // Code 0 is applescriptError, the first case of the enumeration.
    EXPECT_EQ(report.error->code(), 0);
    const QVariantMap context = reportedContext(report);
    EXPECT_EQ(context.keys(), (QStringList{QStringLiteral("error"), QStringLiteral("script")}));
    // The expected script is built from the placeholder instead of the input; "private words" has
    // 7 + 1 + 5 = 13 characters.
    EXPECT_EQ(context.value(QStringLiteral("script")).toString(),
              AppleScriptWorkflowRunner::script(workflowID, QStringLiteral("<redacted: 13 characters>")));
    const QVariantMap errorInfo = context.value(QStringLiteral("error")).toMap();
    EXPECT_EQ(
        errorInfo.value(QStringLiteral("NSAppleScriptErrorMessage")).toString(),
        QStringLiteral("Shortcuts Events got an error: Can’t run with input \"<redacted: 13 characters>\"."));
    EXPECT_EQ(errorInfo.value(QStringLiteral("NSAppleScriptErrorNumber")).toInt(), -1743);
    // Searches the whole payload, which also covers fields that the checks above do not read.
    EXPECT_FALSE(report.payload().contains("private"));

    // In the log the message is itself a quoted string, so the quotes around the placeholder carry
    // a backslash, unlike in the reported map.
    EXPECT_EQ(runnerLog(),
              QStringList{QStringLiteral(
                  "{NSAppleScriptErrorMessage = \"Shortcuts Events got an error: Can’t run with input "
                  "\\\"<redacted: 13 characters>\\\".\"; NSAppleScriptErrorNumber = -1743;}")});
}

TEST_F(AppleScriptWorkflowRunnerTest, AScriptThatCannotBeCreatedIsReportedAndLogged) {
    m_appleEvents->setScriptOutcome(AppleScriptOutcome::notCreated());
    runAndFinish(std::nullopt);

    ASSERT_EQ(reports().size(), 1);
    const QVariantMap context = reportedContext(reports().first());
    EXPECT_EQ(context.value(QStringLiteral("script")).toString(),
              AppleScriptWorkflowRunner::script(workflowID, std::nullopt));
    // Here "error" holds plain text, not the map of error information that a script which ran and
    // failed leaves.
    EXPECT_EQ(context.value(QStringLiteral("error")).toString(),
              QStringLiteral("Unable to create the AppleScript"));
    EXPECT_EQ(runnerLog(), QStringList{QStringLiteral("Unable to create the AppleScript")});
}

TEST_F(AppleScriptWorkflowRunnerTest, OnLinuxEveryRunFailsWithAClearReportedError) {
    // Uses the Linux implementation in place of the fake, so no outcome is set: the failure must
    // come from the platform class and still take the usual path to the report and the log.
    AppleScriptWorkflowRunner(std::make_shared<Platform::LinuxAppleEvents>())
        .executeAsyncViaApplescript(workflowID, std::nullopt);
    finishRuns();

    ASSERT_EQ(reports().size(), 1);
    const QVariantMap errorInfo = reportedContext(reports().first()).value(QStringLiteral("error")).toMap();
    EXPECT_EQ(errorInfo.value(QStringLiteral("NSAppleScriptErrorNumber")).toInt(),
              Platform::LinuxAppleEvents::scriptingUnavailable);
    ASSERT_EQ(runnerLog().size(), 1);
    EXPECT_TRUE(runnerLog().first().contains(QStringLiteral("AppleScript is not available on Linux")));
}
