/*
 * Checks when the two kinds of slot make, keep, replace and release an instance. The factories
 * build Counted objects: `made` tells how often a factory ran and `alive` how many objects still
 * exist, so a needless second make and an instance kept too long show up separately. The locked
 * slot is also asked for its first instance by eight threads at once.
 */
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
    // A copy would lower the counter on destruction without having raised it, so copying is ruled
    // out.
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;

    int tag;
    // Held by reference, so each test declares its counter before the slot: locals are destroyed
    // in reverse order, and the destructor still writes to it.
    std::atomic<int>& alive;
};

} // namespace

TEST(SharedInstance, MakesTheInstanceOnceAndKeepsIt) {
    std::atomic<int> alive = 0;
    int made = 0;
    SharedInstance<Counted> slot;
    const auto make = [&] { return std::make_unique<Counted>(++made, alive); };

    // Asking without a factory only looks: it gives null and leaves `made` at 0.
    EXPECT_EQ(slot.get(), nullptr);
    Counted* first = slot.get(make).get();
    EXPECT_EQ(slot.get(make).get(), first);
    EXPECT_EQ(slot.get().get(), first);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(alive, 1);
}

TEST(SharedInstance, ResetLetsTheInstanceGoAndTheNextRequestMakesAnother) {
    std::atomic<int> alive = 0;
    int made = 0;
    SharedInstance<Counted> slot;
    const auto make = [&] { return std::make_unique<Counted>(++made, alive); };

    slot.get(make);
    slot.reset();
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(slot.get(), nullptr);
    // The tag comes from the second ++made, which proves a new object; comparing addresses would
    // not, as freed memory can be reused.
    EXPECT_EQ(slot.get(make)->tag, 2);
}

TEST(SharedInstance, ASetInstanceIsServedInsteadOfMakingOne) {
    std::atomic<int> alive = 0;
    int made = 0;
    SharedInstance<Counted, std::shared_ptr<Counted>> slot;
    const auto replacement = std::make_shared<Counted>(7, alive);

    slot.set(replacement);
    EXPECT_EQ(slot.get([&] { return std::make_shared<Counted>(++made, alive); }), replacement);
    EXPECT_EQ(made, 0);

    // Callers that kept the instance keep it alive past a reset.
    slot.reset();
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(slot.get(), nullptr);
}

TEST(LockedSharedInstance, ConcurrentFirstRequestsShareOneInstance) {
    std::atomic<int> alive = 0;
    std::atomic<int> made = 0;
    LockedSharedInstance<Counted> slot;
    constexpr int threadCount = 8;
    // Holds each thread until all eight have arrived, so their first requests compete instead of
    // running one after another.
    std::latch start(threadCount);
    // Sized before the threads start, so each one writes its own element and the vector needs no
    // lock.
    std::vector<std::shared_ptr<Counted>> received(threadCount);
    std::vector<std::thread> threads;
    for (int i = 0; i < threadCount; ++i) {
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            received[static_cast<size_t>(i)] =
                slot.get([&] { return std::make_shared<Counted>(++made, alive); });
        });
    }
    // The results may be read only after the joins, which order the threads' writes before the
    // checks.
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
    // The local pointers still keep instances 1 and 2 alive, so tag 3 shows that the slot had let
    // go of both and ran the factory.
    EXPECT_EQ(slot.get([&] { return std::make_shared<Counted>(3, alive); })->tag, 3);
}
