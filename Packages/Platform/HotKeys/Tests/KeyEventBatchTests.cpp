/*
 * Feeds short batches of key events to withoutAutoRepeat and compares the result with the expected
 * list. A release and a press of the same keycode at the same time vanish as a pair, and the
 * remaining events keep their order.
 */
#include <gtest/gtest.h>

#include "Platform/HotKeys/KeyEventBatch.h"

using Platform::KeyEvent;
using Platform::withoutAutoRepeat;

namespace {

KeyEvent press(std::uint8_t keycode, std::uint32_t time) {
    return {KeyEvent::Kind::press, keycode, time, 0};
}

KeyEvent release(std::uint8_t keycode, std::uint32_t time) {
    return {KeyEvent::Kind::release, keycode, time, 0};
}

} // namespace

TEST(KeyEventBatch, DropsTheReleaseAndPressPairsOfAutoRepeat) {
    // A key held from 10 to 90 repeats at 40 and 70, so those two pairs go and the outer press and
    // release stay. A release at 40 with a press at 41 is a second keystroke and stays.
    const struct {
        const char* what;
        std::vector<KeyEvent> events;
        std::vector<KeyEvent> expected;
    } cases[] = {
        {"a plain press and release", {press(65, 10), release(65, 20)}, {press(65, 10), release(65, 20)}},
        {"held with two repeats",
         {press(65, 10), release(65, 40), press(65, 40), release(65, 70), press(65, 70), release(65, 90)},
         {press(65, 10), release(65, 90)}},
        {"released and pressed again later",
         {release(65, 40), press(65, 41)},
         {release(65, 40), press(65, 41)}},
        {"another key pressed at the same time",
         {release(65, 40), press(66, 40)},
         {release(65, 40), press(66, 40)}},
        {"a release last in the batch", {press(65, 10), release(65, 40)}, {press(65, 10), release(65, 40)}},
        {"nothing", {}, {}},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(withoutAutoRepeat(entry.events), entry.expected) << entry.what;
    }
}
