#pragma once
// Shared helpers of the framework tests: a machine whose every callback writes a line
// into a journal, and a hand-driven transition.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/GenericStateMachine.h"
#include "framework/IGenericTransition.h"

namespace FrameworkTest {

using Lines = std::vector<std::string>;

// A machine with the states 1 "A", 2 "B", 3 "C" and 4 "D". Journal lines:
//   "init(A)", "started(A,B)", "A.exit(B)", "B.enter(A)", "ended(A,B)".
// Enter and exit actions also run the hooks set in onEnter / onExit (by state name).
class JournaledMachine {
public:
    static constexpr int A = 1, B = 2, C = 3, D = 4;

    JournaledMachine()
        : machine([this](GenericState& s) { Add("init(" + s.Name() + ")"); },
                  [this](GenericState& f, GenericState& t) {
                      Add("started(" + f.Name() + "," + t.Name() + ")");
                  },
                  [this](GenericState& f, GenericState& t) {
                      Add("ended(" + f.Name() + "," + t.Name() + ")");
                  }) {
        for (auto [id, name] : {std::pair{A, "A"}, {B, "B"}, {C, "C"}, {D, "D"}}) {
            auto state = machine.AddState(id, name);
            const std::string n = name;
            state->OnEnterAction = [this, n](GenericState& from) {
                Add(n + ".enter(" + from.Name() + ")");
                if (auto it = onEnter.find(n); it != onEnter.end() && it->second) it->second();
            };
            state->OnExitAction = [this, n](GenericState& to) {
                Add(n + ".exit(" + to.Name() + ")");
                if (auto it = onExit.find(n); it != onExit.end() && it->second) it->second();
            };
            states.push_back(state);
        }
    }

    GenericState& State(int id) { return *states.at(static_cast<std::size_t>(id - 1)); }
    void Edge(int from, int to, std::shared_ptr<IGenericTransition> t) {
        ASSERT_TRUE(State(from).AddTransition(to, std::move(t)));
    }
    void Add(std::string line) { journal.push_back(std::move(line)); }
    Lines Take() { return std::exchange(journal, {}); }
    std::string Current() const {
        return machine.CurrentState() ? machine.CurrentState()->Name() : "none";
    }

    GenericStateMachine machine;
    std::vector<std::shared_ptr<GenericState>> states;
    std::map<std::string, std::function<void()>> onEnter;
    std::map<std::string, std::function<void()>> onExit;
    Lines journal;
};

// A transition driven by the test: it records its InitTransition calls and starts, and
// reports only when told to (End, Abort). Abort support and the abort's behaviour are
// settings.
class ManualTransition : public IGenericTransition {
public:
    struct Init {
        GenericStateMachine* machine;
        int from;
        int to;
        bool operator==(const Init&) const = default;
    };

    bool supportsAbort = true;
    bool abortReportsAtOnce = true;  // else AbortTransition returns abortResult, reports nothing
    bool abortResult = true;
    std::function<void()> onStart;  // run inside StartTransition

    void InitTransition(GenericStateMachine* m, int from, int to) override {
        inits.push_back({m, from, to});
        machine_ = m;
    }
    bool DoesSupportAbort() const override { return supportsAbort; }
    bool DoesSupportForceFinish() const override { return true; }
    bool IsInTransition() const override { return running_; }
    void StartTransition() override {
        ++starts;
        running_ = true;
        if (onStart) onStart();
    }
    bool AbortTransition() override {
        ++aborts;
        if (!abortReportsAtOnce) return abortResult;
        running_ = false;
        machine_->OnTransitionAborted(this);
        return true;
    }
    bool ForceFinishTransition() override {
        End();
        return true;
    }
    void End() {
        running_ = false;
        machine_->OnTransitionEnded(this);
    }

    std::vector<Init> inits;
    int starts = 0;
    int aborts = 0;

private:
    GenericStateMachine* machine_ = nullptr;
    bool running_ = false;
};

}  // namespace FrameworkTest
