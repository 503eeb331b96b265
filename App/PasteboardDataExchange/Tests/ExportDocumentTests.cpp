/*
 * Checks the exact JSON bytes that ExportDocument::toJSON writes and the order that
 * SlimWorkflow::sortedList gives. The cases build TaggedWorkflow values from UTF-8 text, and where
 * order matters they pass them through sortedList before looking at the bytes or the titles. Whole
 * documents are compared byte for byte, so a change in key order, spacing or escaping fails here
 * even when the result is still valid JSON.
 */
#include <optional>

#include <gtest/gtest.h>

#include "PasteboardDataExchange/ExportDocument.h"
#include "PasteboardDataExchange/SlimWorkflow.h"

namespace {

// Texts in UTF-8.
TaggedWorkflow tagged(const char* workflowID, const char* title, const char* submenu = nullptr) {
    TaggedWorkflow workflow;
    workflow.workflowID = QString::fromUtf8(workflowID);
    workflow.title = QString::fromUtf8(title);
    // Null leaves the submenu as TaggedWorkflow sets it, while a blank text such as " \n " is
    // stored as given.
    if (submenu) {
        workflow.submenu = QString::fromUtf8(submenu);
    }
    return workflow;
}

QStringList titles(const QList<SlimWorkflow>& workflows) {
    QStringList result;
    for (const SlimWorkflow& workflow : workflows) {
        result.append(workflow.fullTitle);
    }
    return result;
}

} // namespace

TEST(ExportDocument, WritesTheGoldenBytes) {
    const ExportDocument document{
        QStringLiteral("org.example.editor"), QStringLiteral("Éditeur"),
        SlimWorkflow::sortedList({tagged("W2", "beta"), tagged("W1", "Alpha"),
                                  tagged("W3", "Resize", "Tools"), tagged("W4", "In/Out \"quoted\"")}),
        SlimWorkflow::sortedList({tagged("G1", "alpha"), tagged("G2", "Zeta"), tagged("G3", "Plain", " \n "),
                                  tagged("G4", "\xF0\x9F\x98\x80"), tagged("G5", "\xEF\xBC\xA1")})};

    // The literal is split after \x89 because a hex escape takes every hex digit that follows, and
    // the "d" of "diteur" is one. G3's blank submenu adds no prefix, while W3's is joined to its
    // title by U+226B. G5 (U+FF21) comes before G4 (U+1F600) by code point; by UTF-16 unit G4
    // would come first, as its surrogate 0xD83D is below 0xFF21.
    const QByteArray expected = "{\"activeAppID\":\"org.example.editor\",\"activeAppName\":\"\xC3\x89"
                                "diteur\","
                                "\"activeWorkflows\":[{\"fullTitle\":\"Alpha\",\"workflowID\":\"W1\"},"
                                "{\"fullTitle\":\"In\\/Out \\\"quoted\\\"\",\"workflowID\":\"W4\"},"
                                "{\"fullTitle\":\"Tools \xE2\x89\xAB Resize\",\"workflowID\":\"W3\"},"
                                "{\"fullTitle\":\"beta\",\"workflowID\":\"W2\"}],"
                                "\"globalWorkflows\":[{\"fullTitle\":\"Plain\",\"workflowID\":\"G3\"},"
                                "{\"fullTitle\":\"Zeta\",\"workflowID\":\"G2\"},"
                                "{\"fullTitle\":\"alpha\",\"workflowID\":\"G1\"},"
                                "{\"fullTitle\":\"\xEF\xBC\xA1\",\"workflowID\":\"G5\"},"
                                "{\"fullTitle\":\"\xF0\x9F\x98\x80\",\"workflowID\":\"G4\"}]}";
    EXPECT_EQ(document.toJSON(), expected);
}

TEST(ExportDocument, EmptyListsAreEmptyArrays) {
    const ExportDocument document{QStringLiteral("a.b"), QStringLiteral("A"), {}, {}};
    EXPECT_EQ(
        document.toJSON(),
        QByteArray(R"({"activeAppID":"a.b","activeAppName":"A","activeWorkflows":[],"globalWorkflows":[]})"));
}

TEST(ExportDocument, SlashesAndBackslashesReadBackExactly) {
    const QString title = QStringLiteral("a\\/b/c\\");
    const ExportDocument document{
        QStringLiteral("x"), QStringLiteral("y"), {{QStringLiteral("W"), title}}, {}};
    const QByteArray json = document.toJSON();
    EXPECT_TRUE(json.contains(R"("a\\\/b\/c\\")")) << json.constData();
}

TEST(SlimWorkflow, SortsByComposedCodePointsAndKeepsEqualTitlesInOrder) {
    const char* decomposed = "e\xCC\x81";
    const char* composed = "\xC3\xA9";
    const QList<SlimWorkflow> sorted = SlimWorkflow::sortedList(
        {tagged("1", decomposed), tagged("2", "f"), tagged("3", composed), tagged("4", "E")});
    // Both accented titles compare as U+00E9, which is above "f" (0x66); uncomposed, the first
    // would start with "e" (0x65) and sort before it. The titles themselves keep their original
    // spelling.
    EXPECT_EQ(titles(sorted), (QStringList{QStringLiteral("E"), QStringLiteral("f"),
                                           QString::fromUtf8(decomposed), QString::fromUtf8(composed)}));
    EXPECT_EQ(sorted[2].workflowID, QStringLiteral("1"));
    EXPECT_EQ(sorted[3].workflowID, QStringLiteral("3"));
}
