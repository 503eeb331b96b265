/*
 * Tables the decisions of ChangelogPolicy::evaluate: from a document, a stored marker, the launch
 * context and a setting come a status and whether to present the notes. The rows share one
 * document and one summary, and vary the marker and the launch around them. A last test covers how
 * ChangelogStatus values compare, on which the table's own comparisons rely.
 */
#include <optional>

#include <QString>

#include <gtest/gtest.h>

#include "Vantry/Vantry/ChangelogPolicy.h"

namespace {

// Given to both the document and the summary; the rows depend only on whether the stored marker
// equals it.
const QString checksum = QStringLiteral("9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08");

const ChangelogDocument document(QStringLiteral("1.2"), QStringLiteral("What's New"),
                                 QStringLiteral("# 1.2\n- Faster menus\n"), checksum);

// Must repeat the document's version, title and checksum, since summaries compare all three.
const ChangelogSummary summary(QStringLiteral("1.2"), QStringLiteral("What's New"), checksum);

struct PolicyCase {
    const char* name;
    std::optional<ChangelogDocument> document;
    // Absent and empty are different inputs: no marker gives current, while an empty one is a
    // marker that does not match and gives unread.
    std::optional<QString> stored;
    LaunchContext launch;
    bool presentsOnRestoredLaunch;
    ChangelogEvaluation expected;
};

void PrintTo(const PolicyCase& policy, std::ostream* out) {
    *out << policy.name;
}

class ChangelogPolicyTable : public testing::TestWithParam<PolicyCase> {};

TEST_P(ChangelogPolicyTable, Evaluates) {
    const PolicyCase& row = GetParam();
    const ChangelogEvaluation evaluation =
        ChangelogPolicy::evaluate(row.document, row.stored, row.launch, row.presentsOnRestoredLaunch);
    EXPECT_EQ(evaluation, row.expected);
    // Evaluating the same inputs again must give the same answer, so a policy that remembered its
    // first call would fail here.
    EXPECT_EQ(ChangelogPolicy::evaluate(row.document, row.stored, row.launch, row.presentsOnRestoredLaunch),
              evaluation);
}

const ChangelogEvaluation unavailable{ChangelogStatus::unavailable(), false};
const ChangelogEvaluation current{ChangelogStatus::current(), false};
// Globals in one source file are initialised from top to bottom, so summary has to stay defined
// above this line.
const ChangelogEvaluation unreadShown{ChangelogStatus::unread(summary), true};
const ChangelogEvaluation unreadHidden{ChangelogStatus::unread(summary), false};

// With the marker "old" the notes are unread in each launch context, and only the flag changes: a
// user launch presents them even with the setting off, a background launch hides them even with it
// on, and a restored launch follows the setting. The upper-case row shows that checksums compare
// by letter case.
INSTANTIATE_TEST_SUITE_P(
    Rows, ChangelogPolicyTable,
    testing::Values(
        PolicyCase{"no document, marker stored", std::nullopt, QStringLiteral("old"),
                   LaunchContext::userInitiated, true, unavailable},
        PolicyCase{"no document, no marker", std::nullopt, std::nullopt, LaunchContext::restored, true,
                   unavailable},
        PolicyCase{"no marker", document, std::nullopt, LaunchContext::userInitiated, true, current},
        PolicyCase{"same checksum", document, checksum, LaunchContext::userInitiated, true, current},
        PolicyCase{"same checksum, hidden", document, checksum, LaunchContext::backgroundAutomation, false,
                   current},
        PolicyCase{"user started", document, QStringLiteral("old"), LaunchContext::userInitiated, false,
                   unreadShown},
        PolicyCase{"in the background", document, QStringLiteral("old"), LaunchContext::backgroundAutomation,
                   true, unreadHidden},
        PolicyCase{"restored, not configured", document, QStringLiteral("old"), LaunchContext::restored,
                   false, unreadHidden},
        PolicyCase{"restored, configured", document, QStringLiteral("old"), LaunchContext::restored, true,
                   unreadShown},
        PolicyCase{"upper-case checksum differs", document, checksum.toUpper(), LaunchContext::userInitiated,
                   false, unreadShown},
        PolicyCase{"empty marker is a marker", document, QString(), LaunchContext::userInitiated, false,
                   unreadShown}));

TEST(ChangelogStatus, UnreadAndPresentedDifferAndCompareTheirSummaries) {
    EXPECT_NE(ChangelogStatus::unread(summary), ChangelogStatus::presented(summary));
    // Only the version differs here, 1.3 against 1.2, which is enough to make two unread statuses
    // unequal.
    EXPECT_NE(ChangelogStatus::unread(summary),
              ChangelogStatus::unread(ChangelogSummary(QStringLiteral("1.3"), summary.title(), checksum)));
    EXPECT_EQ(ChangelogStatus::presented(summary), ChangelogStatus::presented(summary));
    EXPECT_NE(ChangelogStatus::unavailable(), ChangelogStatus::current());
}

} // namespace
