/*
 * Checks how a ServiceSet makes, shares, replaces and releases its services. Get makes a service
 * on the first request for its type and returns the same object afterwards, while Find gives null
 * for a type not yet requested. A Scope makes a set the current one, which CurrentService works
 * on, until the Scope ends. Noted objects write their names to a journal as they are destroyed, so
 * the order of release can be read once the set is gone.
 */
#include "platform/core/Services.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Engine::ServiceSet;

namespace {

struct Counter {
    int value = 0;
};

// Notes its going in a shared journal.
struct Noted {
    // Null keeps the destructor silent. Otherwise the vector must outlive this object, so the test
    // declares it outside the set's block.
    std::vector<std::string>* journal = nullptr;
    std::string name;
    ~Noted() {
        if (journal) journal->push_back(name);
    }
};
std::shared_ptr<Noted> MakeNoted(std::vector<std::string>& journal, std::string name) {
    auto n = std::make_shared<Noted>();
    n->journal = &journal;
    n->name = std::move(name);
    return n;
}

TEST(ServicesTest, OneServicePerTypeAndSet) {
    ServiceSet a;
    ServiceSet b;
    a.Get<Counter>().value = 3;
    EXPECT_EQ(&a.Get<Counter>(), &a.Get<Counter>());
    EXPECT_EQ(a.Get<Counter>().value, 3);
    EXPECT_EQ(b.Get<Counter>().value, 0);  // b has its own, from the default
    EXPECT_EQ(b.Find<Noted>(), nullptr);

    int made = 0;
    auto make = [&made] {
        ++made;
        auto c = std::make_shared<Counter>();
        c->value = 9;
        return c;
    };
    ServiceSet c;
    EXPECT_EQ(c.Get<Counter>(make).value, 9);
    EXPECT_EQ(c.Get<Counter>(make).value, 9);
    EXPECT_EQ(made, 1);
}

TEST(ServicesTest, AScopeMakesItsSetCurrentAndRestoresTheOneBefore) {
    ServiceSet& process = ServiceSet::Current();
    ServiceSet outer;
    {
        ServiceSet::Scope outerScope(outer);
        EXPECT_EQ(&ServiceSet::Current(), &outer);
        Engine::CurrentService<Counter>().value = 1;
        {
            ServiceSet inner;
            ServiceSet::Scope innerScope(inner);
            // The inner set has no Counter yet, so a new one starts at 0; the 1 stored through the
            // outer set is read again below.
            EXPECT_EQ(Engine::CurrentService<Counter>().value, 0);
        }
        EXPECT_EQ(&ServiceSet::Current(), &outer);
        EXPECT_EQ(Engine::CurrentService<Counter>().value, 1);
    }
    EXPECT_EQ(&ServiceSet::Current(), &process);
}

TEST(ServicesTest, ServicesGoNewestFirstAndRenewKeepsTheOldOneForItsHolders) {
    std::vector<std::string> journal;
    {
        ServiceSet set;
        set.Get<Noted>([&] { return MakeNoted(journal, "noted"); });
        set.Get<Counter>();
        set.KeepAlive(MakeNoted(journal, "kept"));
        Counter& before = set.Get<Counter>();
        before.value = 5;
        Counter& after = set.Renew<Counter>();
        EXPECT_EQ(after.value, 0);
        EXPECT_EQ(&set.Get<Counter>(), &after);
    }
    // "kept" went in after "noted" and so goes first; the Counters write nothing.
    EXPECT_EQ(journal, (std::vector<std::string>{"kept", "noted"}));
}

}  // namespace
