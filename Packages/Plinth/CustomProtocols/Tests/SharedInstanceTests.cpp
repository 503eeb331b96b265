#include <atomic>
#include <latch>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Plinth/CustomProtocols/SharedInstance.h"

namespace {

// Counts the live instances, so a test sees when the slot lets one go.
struct Counted {
    Counted(int number, std::atomic<int>& liveCount)
        : tag(number)
        , alive(liveCount) {
        ++alive;
    }
    ~Counted() { --alive; }
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;

    int tag;
    std::atomic<int>& alive;
};

} // namespace

TEST(SharedInstance, ServesTheInstanceSetInItUntilReset) {
    std::atomic<int> alive = 0;
    SharedInstance<Counted> slot;

    EXPECT_EQ(slot.get(), nullptr);
    slot.set(std::make_unique<Counted>(1, alive));
    Counted* first = slot.get().get();
    EXPECT_EQ(slot.require("Counted").get(), first);
    EXPECT_EQ(slot.require("Counted")->tag, 1);
    EXPECT_EQ(alive, 1);

    slot.reset();
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(slot.get(), nullptr);
}

TEST(SharedInstance, ASetInstanceReplacesTheOneBeforeAndCallersKeepTheirs) {
    std::atomic<int> alive = 0;
    SharedInstance<Counted, std::shared_ptr<Counted>> slot;
    slot.set(std::make_shared<Counted>(1, alive));
    const auto replacement = std::make_shared<Counted>(7, alive);

    slot.set(replacement);
    EXPECT_EQ(slot.require("Counted"), replacement);
    EXPECT_EQ(alive, 1) << "the replaced instance went";

    // Callers that kept the instance keep it alive past a reset.
    slot.reset();
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(slot.get(), nullptr);
}

// Asking an empty slot is a programming error: it says which type was asked for, never makes one quietly.
TEST(SharedInstanceDeathTest, AskingAnEmptySlotEndsTheProgramNamingTheType) {
    const SharedInstance<Counted> slot;
    const LockedSharedInstance<Counted> lockedSlot;
    EXPECT_DEATH(slot.require("Counted"),
                 "Counted::shared\\(\\) was asked for before the shared objects were made");
    EXPECT_DEATH(lockedSlot.require("Locked"),
                 "Locked::shared\\(\\) was asked for before the shared objects were made");
}

TEST(LockedSharedInstance, ConcurrentFirstRequestsShareOneInstance) {
    std::atomic<int> alive = 0;
    std::atomic<int> made = 0;
    LockedSharedInstance<Counted> slot;
    constexpr int threadCount = 8;
    std::latch start(threadCount);
    std::vector<std::shared_ptr<Counted>> received(threadCount);
    std::vector<std::thread> threads;
    for (int i = 0; i < threadCount; ++i) {
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            received[static_cast<size_t>(i)] =
                slot.get([&] { return std::make_shared<Counted>(++made, alive); });
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }

    EXPECT_EQ(made, 1);
    for (const auto& instance : received) {
        EXPECT_EQ(instance, slot.get());
    }
}

TEST(LockedSharedInstance, ExchangeGivesBackTheReplacedInstanceForRestoring) {
    std::atomic<int> alive = 0;
    LockedSharedInstance<Counted> slot;
    const auto original = slot.get([&] { return std::make_shared<Counted>(1, alive); });
    const auto override = std::make_shared<Counted>(2, alive);

    const auto previous = slot.exchange(override);
    EXPECT_EQ(previous, original);
    EXPECT_EQ(slot.get(), override);

    slot.set(previous);
    EXPECT_EQ(slot.get(), original);
    slot.reset();
    EXPECT_EQ(slot.get(), nullptr);
    EXPECT_EQ(slot.get([&] { return std::make_shared<Counted>(3, alive); })->tag, 3);
}
