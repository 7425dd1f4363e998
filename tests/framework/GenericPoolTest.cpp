/*
 * Checks how a pool makes, gives and takes back objects, by comparing a journal written from the
 * pool's own callbacks with the expected lines. The callbacks capture the recorder by pointer, so
 * each test that uses one declares it before the pool and it outlives the pool. Emptying the
 * journal between steps ties each expectation to the calls made since the last one. The later
 * tests swap in a derived pool, a maker that gives nothing and raw pointers to objects owned
 * elsewhere.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/GenericPool.h"

using Quillmar::Engine::Generic::GenericPool;

namespace {

struct Item {
    int serial;
};
using ItemPtr = std::shared_ptr<Item>;

// Journals the maker and both actions: "make#1", "give#1", "take#1", "give#none".
struct Recorder {
    std::vector<std::string> lines;
    int made = 0;
    GenericPool<Item>::InstantiateFunc Maker() {
        return [this] {
            auto item = std::make_shared<Item>(Item{++made});
            lines.push_back("make#" + std::to_string(item->serial));
            return item;
        };
    }
    GenericPool<Item>::Action Log(std::string what) {
        return [this, what](const ItemPtr& item) {
            // The pool can run its give action with no object, so the item must be tested before
            // its serial is read.
            lines.push_back(what + "#" + (item ? std::to_string(item->serial) : "none"));
        };
    }
    std::vector<std::string> Take() { return std::exchange(lines, {}); }
};

// The number given to HeatupPool is the idle count to reach, not how many to add: with 3 idle, 2
// makes nothing and 4 makes one.
TEST(GenericPoolTest, PrewarmMakesAndTakesBackEachObjectAndHeatupOnlyFillsUp) {
    Recorder r;
    auto pool = GenericPool<Item>::Create(r.Maker(), r.Log("give"), r.Log("take"), 3);
    EXPECT_EQ(r.Take(), (std::vector<std::string>{"make#1", "take#1", "make#2", "take#2", "make#3",
                                                  "take#3"}));
    EXPECT_EQ(pool->IdleCount(), 3u);
    pool->HeatupPool(2);
    EXPECT_TRUE(r.Take().empty());
    pool->HeatupPool(4);
    EXPECT_EQ(r.Take(), (std::vector<std::string>{"make#4", "take#4"}));
    EXPECT_EQ(pool->IdleCount(), 4u);
}

TEST(GenericPoolTest, GivesTheObjectTakenBackLastFirst) {
    Recorder r;
    auto pool = GenericPool<Item>::Create(r.Maker(), r.Log("give"), r.Log("take"));
    auto a = std::make_shared<Item>(Item{100});
    auto b = std::make_shared<Item>(Item{200});
    pool->TakeBack(a);
    pool->TakeBack(b);
    EXPECT_EQ(pool->Give(false), b);
    EXPECT_EQ(pool->Give(false), a);
    EXPECT_EQ(r.Take(), (std::vector<std::string>{"take#100", "take#200", "give#200", "give#100"}));
}

// The give action runs before the caller learns that there is no object, so an action written for
// a pool must cope with null.
TEST(GenericPoolTest, AnEmptyPoolGivesNoneOrANewObjectAndRunsTheGiveActionEitherWay) {
    Recorder r;
    auto pool = GenericPool<Item>::Create(r.Maker(), r.Log("give"), r.Log("take"));
    EXPECT_EQ(pool->Give(false), nullptr);
    ItemPtr made = pool->Give(true);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->serial, 1);
    EXPECT_EQ(r.Take(), (std::vector<std::string>{"give#none", "make#1", "give#1"}));
    EXPECT_EQ(pool->IdleCount(), 0u);
}

TEST(GenericPoolTest, TakingBackNoneOrAnIdleObjectAgainChangesNothing) {
    Recorder r;
    auto pool = GenericPool<Item>::Create(r.Maker(), GenericPool<Item>::Action{}, r.Log("take"), 1);
    // Drops "make#1" and "take#1" from the prewarm, so the single "take#1" below comes from the
    // first TakeBack.
    r.Take();
    ItemPtr item = pool->Give(false);
    pool->TakeBack(item);
    pool->TakeBack(item);  // twice: it would be handed out twice
    pool->TakeBack(nullptr);
    EXPECT_EQ(r.Take(), (std::vector<std::string>{"take#1"}));
    EXPECT_EQ(pool->IdleCount(), 1u);
    EXPECT_EQ(pool->Give(false), item);
    EXPECT_EQ(pool->Give(false), nullptr);
}

TEST(GenericPoolTest, ClearForgetsTheIdleObjectsWithoutRunningActions) {
    Recorder r;
    auto pool = GenericPool<Item>::Create(r.Maker(), r.Log("give"), r.Log("take"), 2);
    r.Take();
    pool->Clear();
    EXPECT_EQ(pool->IdleCount(), 0u);
    EXPECT_TRUE(r.Take().empty());
    EXPECT_EQ(pool->Give(false), nullptr);
}

// A derived pool: its own HeatupPool must be the one the construction runs.
class CountingPool : public GenericPool<Item> {
public:
    // Create supplies the key and passes on the remaining arguments, here the recorder and the
    // prewarm count.
    CountingPool(ConstructionKey key, Recorder& r, int prewarm)
        : GenericPool(key, r.Maker(), {}, {}, prewarm) {}
    // A virtual call from the base constructor would not reach this override, so the heatup has to
    // run once the derived object is complete. Doubling makes that visible: a prewarm of 2 leaves
    // 4 idle objects.
    void HeatupPool(int count) override {
        heatups.push_back(count);
        GenericPool::HeatupPool(count * 2);
    }
    std::vector<int> heatups;
};

TEST(GenericPoolTest, ConstructionRunsADerivedPoolsHeatup) {
    Recorder r;
    auto pool = GenericPool<Item>::Create<CountingPool>(r, 2);
    EXPECT_EQ(pool->heatups, (std::vector<int>{2}));
    EXPECT_EQ(pool->IdleCount(), 4u);
}

// The first null ends the heatup, so a prewarm of 5 calls the maker once and stores nothing.
TEST(GenericPoolTest, AMakerThatGivesNoneEndsTheHeatupAndAMakerMustBeGiven) {
    int calls = 0;
    auto pool = GenericPool<Item>::Create(
        [&]() -> ItemPtr {
            ++calls;
            return nullptr;
        },
        GenericPool<Item>::Action{}, GenericPool<Item>::Action{}, 5);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(pool->IdleCount(), 0u);
    EXPECT_THROW(GenericPool<Item>::Create(GenericPool<Item>::InstantiateFunc{}),
                 std::invalid_argument);
}

// The pool keeps addresses into the vector, which therefore must not grow. Prewarming uses up both
// items, and the one stored last, owned[1], comes out first.
TEST(GenericPoolTest, APoolOfObjectsOwnedElsewhereHoldsRawPointers) {
    std::vector<Item> owned{{1}, {2}};
    std::size_t next = 0;
    auto pool = GenericPool<Item, Item*>::Create([&] { return &owned.at(next++); },
                                                 GenericPool<Item, Item*>::Action{},
                                                 GenericPool<Item, Item*>::Action{}, 2);
    EXPECT_EQ(pool->Give(false), &owned[1]);
    EXPECT_EQ(pool->Give(false), &owned[0]);
    EXPECT_EQ(pool->Give(false), nullptr);
}

}  // namespace
