/*
 * Checks how DataExportReader turns pasteboard reads into outcomes and how its wait polls. Apart
 * from one test that goes through a named pasteboard, the reads come from a scripted function, and
 * the waits run on a ManualWaitClock, so ten seconds pass at once. A scripted string travels
 * through fileHolding into an in-memory file, and textOf turns the resulting ExportReading back
 * into a string to compare.
 */
#include <deque>

#include <gtest/gtest.h>

#include "CLI/DataExportReader.h"
#include "CLI/Tests/ExportFiles.h"
#include "CLI/Tests/ManualWaitClock.h"
#include "Platform/Pasteboard/NamedPasteboard.h"

using Cli::DataExportReader;
using Cli::ExportReading;
using ExportFiles::fileHolding;
using ExportFiles::textOf;
using namespace std::chrono_literals;

namespace {

// A pasteboard read: a string, no string, or a failure.
struct Read {
    std::optional<std::string> text;
    std::string error;
    bool tooLarge = false;
};

// Hands out the given reads in order, one per call; the last one repeats.
DataExportReader scriptedReader(std::deque<Read> reads, int* readCount = nullptr) {
    // The function owns the queue and changes it with each call, so one reader carries its place
    // in the script from read to read. The counter is only borrowed and must outlive the reader.
    return DataExportReader(
        [reads = std::move(reads), readCount](std::string* error, bool* tooLarge) mutable {
            if (readCount != nullptr) {
                ++*readCount;
            }
            // A copy, because pop_front below destroys the front element. The script must hold at
            // least one read, since front() on an empty deque is undefined.
            const Read read = reads.front();
            if (reads.size() > 1) {
                reads.pop_front();
            }
            *error = read.error;
            *tooLarge = read.tooLarge;
            return fileHolding(read.text);
        });
}

} // namespace

TEST(DataExportReader, ReadsNoStringAsTheNoExportMarker) {
    struct Case {
        Read read;
        ExportReading::Outcome outcome;
        std::string text;
    };
    // A missing string comes back as "{}" while an empty string stays "", so the two remain
    // distinct. Both failures carry an error text, and only the flag separates tooLarge from
    // unreadable.
    const Case cases[] = {
        {{std::nullopt, {}}, ExportReading::Outcome::text, "{}"},
        {{"", {}}, ExportReading::Outcome::text, ""},
        {{"{\"activeAppID\":\"x\"}", {}}, ExportReading::Outcome::text, "{\"activeAppID\":\"x\"}"},
        {{std::nullopt, "folder refused"}, ExportReading::Outcome::unreadable, ""},
        {{std::nullopt, "file over the limit", true}, ExportReading::Outcome::tooLarge, ""},
    };
    for (const Case& testCase : cases) {
        const ExportReading reading = scriptedReader({testCase.read}).read();
        EXPECT_EQ(reading.outcome, testCase.outcome);
        EXPECT_EQ(textOf(reading), testCase.text);
        EXPECT_EQ(reading.error, testCase.read.error);
    }
}

TEST(DataExportReader, ReadsTheApplicationsExportPasteboard) {
    const DataExportReader reader = DataExportReader::forApplication("co.ferrowin.Quillet");
    // Nothing has been set yet, so the named pasteboard has no string. The same reader later
    // returns "export", which shows that it looks again on each read.
    EXPECT_EQ(textOf(reader.read()), "{}");

    ASSERT_TRUE(Platform::NamedPasteboard("co.ferrowin.Quillet.des.combo").setString("export"));
    EXPECT_EQ(textOf(reader.read()), "export");
    // Reading must leave the string in place for others.
    EXPECT_EQ(Platform::NamedPasteboard("co.ferrowin.Quillet.des.combo").string(), "export");
}

TEST(DataExportReader, WaitReturnsAtOnceWhenAnExportIsThere) {
    ManualWaitClock clock;
    int reads = 0;
    const ExportReading reading = scriptedReader({{"export", {}}}, &reads).waitForExport(clock);

    EXPECT_EQ(reading.outcome, ExportReading::Outcome::text);
    EXPECT_EQ(textOf(reading), "export");
    EXPECT_TRUE(clock.sleeps().empty());
    // One read ends the wait and a second one supplies the result, even when no sleep was needed.
    EXPECT_EQ(reads, 2);
}

TEST(DataExportReader, WaitPollsEveryTwoTenthsOfASecondUntilAnExportAppears) {
    ManualWaitClock clock;
    // The application writes its export 0.5 s after the wait began.
    const DataExportReader reader([&clock](std::string*, bool*) {
        // The polls fall at 0, 200, 400 and 600 ms: no string, "{}", "{}", "export". Neither a
        // missing string nor "{}" may end the wait, so three sleeps are expected.
        if (clock.elapsed() < 500ms) {
            return fileHolding(clock.elapsed() < 200ms ? std::nullopt : std::optional<std::string>("{}"));
        }
        return fileHolding("export");
    });

    const ExportReading reading = reader.waitForExport(clock);

    EXPECT_EQ(textOf(reading), "export");
    EXPECT_EQ(clock.sleeps(), (std::vector{200ms, 200ms, 200ms}));
}

TEST(DataExportReader, WaitReturnsTheReadThatFollowsTheOneThatEndedIt) {
    struct Case {
        std::deque<Read> reads;
        std::string expected;
    };
    // In the first case "{}" keeps the wait going, "first" ends it and "second" is returned. In
    // the second case the string is gone again by the following read, which gives "{}" with the
    // outcome text, not a timeout.
    const Case cases[] = {
        {{{"{}", {}}, {"first", {}}, {"second", {}}}, "second"},
        {{{std::nullopt, {}}, {"first", {}}, {std::nullopt, {}}}, "{}"},
        {{{"first", {}}, {"", {}}}, ""},
    };
    for (const Case& testCase : cases) {
        ManualWaitClock clock;
        const ExportReading reading = scriptedReader(testCase.reads).waitForExport(clock);
        EXPECT_EQ(reading.outcome, ExportReading::Outcome::text);
        EXPECT_EQ(textOf(reading), testCase.expected);
    }
}

TEST(DataExportReader, WaitGivesUpAfterTenSeconds) {
    ManualWaitClock clock;
    int reads = 0;
    const ExportReading reading = scriptedReader({{"{}", {}}}, &reads).waitForExport(clock);

    EXPECT_EQ(reading.outcome, ExportReading::Outcome::timedOut);
    EXPECT_EQ(clock.elapsed(), 10s);
    // 50 sleeps of 200 ms make 10 s, and the reads at 0, 200, ... 10000 ms make 51. A timeout is
    // therefore not followed by a further read.
    EXPECT_EQ(clock.sleeps(), std::vector<std::chrono::milliseconds>(50, 200ms));
    EXPECT_EQ(reads, 51) << "the last read happens at the limit itself";
}

TEST(DataExportReader, WaitStopsAtAPasteboardThatCannotBeRead) {
    for (const bool tooLarge : {false, true}) {
        ManualWaitClock clock;
        // The failure is the second read, after one sleep. It is returned itself: a follow-up
        // read, as after a found export, would have given "export" and lost the error.
        const ExportReading reading =
            scriptedReader({{"{}", {}}, {std::nullopt, "refused", tooLarge}, {"export", {}}})
                .waitForExport(clock);

        EXPECT_EQ(reading.outcome,
                  tooLarge ? ExportReading::Outcome::tooLarge : ExportReading::Outcome::unreadable);
        EXPECT_EQ(reading.error, "refused");
        EXPECT_EQ(clock.elapsed(), 200ms);
    }
}
