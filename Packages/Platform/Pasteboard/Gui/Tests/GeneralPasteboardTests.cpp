/*
 * Runs the live clipboard against the desktop and the fake one in memory, through the same set,
 * read and clear calls.
 */
#include <gtest/gtest.h>

#include "Platform/Pasteboard/Gui/FakeGeneralPasteboard.h"
#include "Platform/Pasteboard/Gui/LiveGeneralPasteboard.h"

using namespace Qt::StringLiterals;

// Under X11 the clipboard is a selection this process owns; reading it back goes through the server.
TEST(LiveGeneralPasteboard, TextPutOnTheClipboardReadsBackAndClearingRemovesIt) {
    Platform::LiveGeneralPasteboard pasteboard;
    pasteboard.setString(u"quillet://run-workflow?id=A%26B"_s);
    EXPECT_EQ(pasteboard.string(), u"quillet://run-workflow?id=A%26B"_s);
    pasteboard.clearContents();
    EXPECT_EQ(pasteboard.string(), std::nullopt);
}

// An empty QString still counts as a text: string() then holds a value, unlike before the first
// write or after a clearing.
TEST(FakeGeneralPasteboard, KeepsTheLastTextAndTellsAnEmptyTextFromNone) {
    Platform::FakeGeneralPasteboard pasteboard;
    EXPECT_EQ(pasteboard.string(), std::nullopt);
    pasteboard.setString(QString());
    EXPECT_EQ(pasteboard.string(), QString());
    pasteboard.clearContents();
    EXPECT_EQ(pasteboard.string(), std::nullopt);
    EXPECT_EQ(pasteboard.clearCount(), 1);
    // The list of writes keeps its entry through the clearing.
    EXPECT_EQ(pasteboard.writes(), QStringList{QString()});
}
