/*
 * Pins down the order of callbacks, the results and the bookkeeping of the state machine, mostly
 * by comparing a journal of callback lines. EmptyTransition finishes inside the request, while
 * ManualTransition stays running until the test ends or aborts it, which lets a test act in the
 * middle of a change. Each machine needs a first request that sets its starting state before edges
 * matter. The tests then take the journal, so that later lines belong to the step being checked.
 * The remaining tests cover preparation of edges, stray reports, the state and edge tables, and
 * equality of states.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "FrameworkTestUtil.h"
#include "framework/EmptyTransition.h"
#include "framework/GenericState.h"
#include "framework/GenericStateMachine.h"
#include "platform/core/Log.h"

using FrameworkTest::JournaledMachine;
using FrameworkTest::Lines;
using FrameworkTest::ManualTransition;
using M = JournaledMachine;

namespace {

// Lets a hook write the result of its nested request into the journal, which shows both the answer
// and the moment it was given.
std::string Result(bool r) {
    return r ? "true" : "false";
}

// One row of the table below: how to wire the machine, what to do with it, and everything to be
// seen afterwards.
struct OrderCase {
    const char* name;
    // Edges and hooks; the machine is then initialised to A and the journal cleared.
    std::function<void(JournaledMachine&)> setup;
    // Returns the result of the request under test, which is the last one where a case makes two.
    std::function<bool(JournaledMachine&)> act;
    bool result;
    // The lines written during act alone, as the line of the first request has been taken by then.
    Lines journal;
    std::string current;
    // When false, the loop also demands that no next state and no current transition are left
    // behind.
    bool inTransition;
    std::function<void(JournaledMachine&)> check = nullptr;  // further checks, after act
};

// Transitions shared between a case's setup, act and check.
std::shared_ptr<ManualTransition> t1, t2;

// A change runs started, the source's exit action, the transition, the target's enter action, then
// ended. The cases make requests at different points of that sequence. A request during a running
// transition is refused unless it asks for the source state, which means an abort.
TEST(GenericStateMachineTest, CallbackOrdersOfAcceptedRefusedNestedAndAbortedChanges) {
    auto empty = std::make_shared<EmptyTransition>();
    const OrderCase cases[] = {
        {"accepted change",
         [&](M& m) { m.Edge(M::A, M::B, empty); },
         [](M& m) { return m.machine.RequestStateChange(M::B); },
         true,
         {"started(A,B)", "A.exit(B)", "B.enter(A)", "ended(A,B)"},
         "B",
         false},
        {"request for the current state",
         [&](M& m) { m.Edge(M::A, M::B, empty); },
         [](M& m) { return m.machine.RequestStateChange(M::A); },
         false,
         {},
         "A",
         false},
        {"no edge to the target",
         [&](M& m) { m.Edge(M::A, M::B, empty); },
         [](M& m) { return m.machine.RequestStateChange(M::C); },
         false,
         {},
         "A",
         false},
        {"request from an exit action is refused",
         [&](M& m) {
             m.Edge(M::A, M::B, empty);
             // The edge from A to C exists, so the refusal is due to the change already under way
             // and not to a missing edge.
             m.Edge(M::A, M::C, empty);
             m.onExit["A"] = [&m] {
                 m.Add("request(C)=" + Result(m.machine.RequestStateChange(M::C)));
             };
         },
         [](M& m) { return m.machine.RequestStateChange(M::B); },
         true,
         {"started(A,B)", "A.exit(B)", "request(C)=false", "B.enter(A)", "ended(A,B)"},
         "B",
         false},
        {"change requested from an enter action runs inside it",
         [&](M& m) {
             // When B's enter action runs, B is already the current state and the first transition
             // is over, so the nested request is accepted and completes before it returns. The
             // outer change then finishes its own sequence and reports the state the machine is in
             // by now: "ended(A,C)", not "ended(A,B)".
             m.Edge(M::A, M::B, empty);
             m.Edge(M::B, M::C, empty);
             m.onEnter["B"] = [&m] {
                 m.Add("request(C)=" + Result(m.machine.RequestStateChange(M::C)));
             };
         },
         [](M& m) { return m.machine.RequestStateChange(M::B); },
         true,
         {"started(A,B)", "A.exit(B)", "B.enter(A)", "started(B,C)", "B.exit(C)", "C.enter(B)",
          "ended(B,C)", "request(C)=true", "ended(A,C)"},
         "C",
         false},
        {"abort by a request back to the source",
         [](M& m) { m.Edge(M::A, M::B, t1); },
         [](M& m) {
             // The manual transition is still running after this, so the current state is still A
             // and the next request goes back to the source. The abort runs A's enter action with
             // A itself as the origin, and the ended callback names the abandoned target first:
             // "ended(B,A)".
             m.machine.RequestStateChange(M::B);
             return m.machine.RequestStateChange(M::A);
         },
         true,
         {"started(A,B)", "A.exit(B)", "A.enter(A)", "ended(B,A)"},
         "A",
         false,
         [](M&) { EXPECT_EQ(t1->aborts, 1); }},
        {"no abort without abort support",
         [](M& m) {
             // The machine asks for abort support first and never calls AbortTransition here. The
             // change to B just goes on.
             t1->supportsAbort = false;
             m.Edge(M::A, M::B, t1);
         },
         [](M& m) {
             m.machine.RequestStateChange(M::B);
             return m.machine.RequestStateChange(M::A);
         },
         false,
         {"started(A,B)", "A.exit(B)"},
         "A",
         true,
         [](M&) { EXPECT_EQ(t1->aborts, 0); }},
        {"the abort's result is the request's",
         [](M& m) {
             // The transition is asked to abort, declines and reports nothing. The request passes
             // on that false, and the machine stays in transition to B.
             t1->abortReportsAtOnce = false;
             t1->abortResult = false;
             m.Edge(M::A, M::B, t1);
         },
         [](M& m) {
             m.machine.RequestStateChange(M::B);
             return m.machine.RequestStateChange(M::A);
         },
         false,
         {"started(A,B)", "A.exit(B)"},
         "A",
         true,
         [](M&) { EXPECT_EQ(t1->aborts, 1); }},
        {"request for another state during a transition",
         [&](M& m) {
             m.Edge(M::A, M::B, t1);
             // This edge exists too, so the second request fails because of the running
             // transition. It does not count as an abort, since C is not the source.
             m.Edge(M::A, M::C, empty);
         },
         [](M& m) {
             m.machine.RequestStateChange(M::B);
             return m.machine.RequestStateChange(M::C);
         },
         false,
         {"started(A,B)", "A.exit(B)"},
         "A",
         true,
         [](M& m) { EXPECT_TRUE(m.machine.IsInTransitionTo(M::B)); }},
        {"abort from inside the exit action does not start the transition",
         [](M& m) {
             // The exit action runs before StartTransition, so the abort reaches a transition that
             // has not begun. After the hook returns, the machine must notice that the change is
             // off and not start it. The outer request still returns true, although the machine
             // ends up in A.
             m.Edge(M::A, M::B, t1);
             m.onExit["A"] = [&m] {
                 m.Add("request(A)=" + Result(m.machine.RequestStateChange(M::A)));
             };
         },
         [](M& m) { return m.machine.RequestStateChange(M::B); },
         true,
         {"started(A,B)", "A.exit(B)", "A.enter(A)", "ended(B,A)", "request(A)=true"},
         "A",
         false,
         [](M&) { EXPECT_EQ(t1->starts, 0); }},
        {"a change started from the abort's enter action keeps its target",
         [](M& m) {
             // The abort runs A's enter action, which starts a new change to C on t2. When the
             // abort resumes, it must not clear the next state or the current transition, as they
             // now belong to the new change. Its own "ended(B,A)" still comes, after the lines of
             // the started change.
             m.Edge(M::A, M::B, t1);
             m.Edge(M::A, M::C, t2);
             m.onEnter["A"] = [&m] {
                 m.onEnter["A"] = nullptr;
                 m.Add("request(C)=" + Result(m.machine.RequestStateChange(M::C)));
             };
         },
         [](M& m) {
             m.machine.RequestStateChange(M::B);
             return m.machine.RequestStateChange(M::A);
         },
         true,
         {"started(A,B)", "A.exit(B)", "A.enter(A)", "started(A,C)", "A.exit(C)", "request(C)=true",
          "ended(B,A)"},
         "A",
         true,
         [](M& m) {
             ASSERT_NE(m.machine.NextState(), nullptr);
             EXPECT_EQ(m.machine.NextState()->Id(), M::C);
             EXPECT_EQ(m.machine.CurrentTransition(), t2.get());
             // Ending t2 shows that the new change is intact and can complete as usual.
             t2->End();
             EXPECT_EQ(m.Take(), (Lines{"C.enter(A)", "ended(A,C)"}));
             EXPECT_EQ(m.Current(), "C");
         }},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        // New transitions for each case, because setups change their abort settings and the
        // counters must start at zero. The lambdas read t1 and t2 when they are called, so they
        // have to be set before setup runs.
        t1 = std::make_shared<ManualTransition>();
        t2 = std::make_shared<ManualTransition>();
        JournaledMachine m;
        c.setup(m);
        // The first request needs no edge and runs the init callback alone. Taking its line here
        // keeps it out of the case's journal.
        ASSERT_TRUE(m.machine.RequestStateChange(M::A));
        ASSERT_EQ(m.Take(), (Lines{"init(A)"}));
        EXPECT_EQ(c.act(m), c.result);
        EXPECT_EQ(m.Take(), c.journal);
        EXPECT_EQ(m.Current(), c.current);
        EXPECT_EQ(m.machine.IsInTransition(), c.inTransition);
        if (!c.inTransition) {
            EXPECT_EQ(m.machine.NextState(), nullptr);
            EXPECT_EQ(m.machine.CurrentTransition(), nullptr);
        }
        // Comes last because a check may move the machine on and take further journal lines.
        if (c.check) c.check(m);
    }
    // The two variables outlive the test, so the last case's transitions are released here.
    t1.reset();
    t2.reset();
}

// A request on a machine without a current state needs a known target but no edge, and runs
// neither enter action nor started or ended. After that the usual rules hold: the current state
// and a state without an edge are both refused.
TEST(GenericStateMachineTest, FirstRequestAcceptsAnyStateAndRunsOnlyInit) {
    JournaledMachine m;  // no edges at all
    EXPECT_EQ(m.machine.CurrentState(), nullptr);
    EXPECT_TRUE(m.machine.RequestStateChange(M::C));
    EXPECT_EQ(m.Take(), (Lines{"init(C)"}));
    EXPECT_EQ(m.Current(), "C");
    EXPECT_FALSE(m.machine.IsInTransition());
    EXPECT_EQ(m.machine.NextState(), nullptr);
    EXPECT_FALSE(m.machine.RequestStateChange(M::C));
    EXPECT_FALSE(m.machine.RequestStateChange(M::A));  // now edges count
    EXPECT_TRUE(m.Take().empty());
}

// The target is looked up before the machine considers whether it is empty, idle or in transition.
// One request is made in each of three situations, a machine without states, one not yet started
// and one in mid-change, which gives the three warnings counted below. None of them disturbs the
// machine.
TEST(GenericStateMachineTest, UnknownTargetsWarnWithTheIdAlsoWithoutStatesAndDuringATransition) {
    const std::string text =
        "GenericStateMachine.RequestStateChange(42):<color='yellow'>target does not exit in state "
        "machine</color>";
    Engine::Log::ScopedCapture log;
    GenericStateMachine bare;
    EXPECT_FALSE(bare.RequestStateChange(42));
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Warning, text));
    EXPECT_EQ(bare.CurrentState(), nullptr);

    JournaledMachine m;
    auto t = std::make_shared<ManualTransition>();
    m.Edge(M::A, M::B, t);
    EXPECT_FALSE(m.machine.RequestStateChange(42));  // empty machine with states
    m.machine.RequestStateChange(M::A);
    m.machine.RequestStateChange(M::B);
    m.Take();
    EXPECT_FALSE(m.machine.RequestStateChange(42));  // in transition: checked first
    EXPECT_EQ(log->Count(text), 3u);
    EXPECT_TRUE(m.Take().empty());
    EXPECT_EQ(t->aborts, 0);
    EXPECT_TRUE(m.machine.IsInTransitionTo(M::B));
}

// A report counts when a transition is running and, if the report names one, when it is that one.
// This keeps late or repeated reports from finishing a change they do not belong to.
TEST(GenericStateMachineTest, ReportsWhileIdleOrFromATransitionThatIsNotRunningDoNothing) {
    JournaledMachine m;
    m.machine.OnTransitionEnded();  // empty machine
    m.machine.OnTransitionAborted();
    EXPECT_EQ(m.machine.CurrentState(), nullptr);

    auto t = std::make_shared<ManualTransition>();
    auto other = std::make_shared<ManualTransition>();
    m.Edge(M::A, M::B, t);
    // Gives the other transition a place in the same machine, so its reports are ignored for not
    // being the running one, not for being unknown.
    m.Edge(M::B, M::C, other);
    m.machine.RequestStateChange(M::A);
    m.Take();
    m.machine.OnTransitionEnded();  // idle
    m.machine.OnTransitionAborted();
    EXPECT_EQ(m.Current(), "A");

    m.machine.RequestStateChange(M::B);
    m.Take();
    m.machine.OnTransitionEnded(other.get());  // not the running one
    m.machine.OnTransitionAborted(other.get());
    EXPECT_TRUE(m.machine.IsInTransitionTo(M::B));
    EXPECT_TRUE(m.Take().empty());

    t->End();
    EXPECT_EQ(m.Take(), (Lines{"B.enter(A)", "ended(A,B)"}));
    // The change has already completed, so nothing is running that this report could match.
    // Otherwise B would be entered twice.
    t->End();  // a second, late report of the same transition
    m.machine.OnTransitionAborted(t.get());
    EXPECT_TRUE(m.Take().empty());
    EXPECT_EQ(m.Current(), "B");
    EXPECT_FALSE(m.machine.IsInTransition());
}

// The two hooks show where the machine switches over. In the exit action it is in transition with
// B as the next state; in the enter action both are already cleared. That is why a request is
// refused in the first hook and accepted in the second.
TEST(GenericStateMachineTest, EmptyTransitionCompletesInsideTheRequest) {
    JournaledMachine m;
    auto empty = std::make_shared<EmptyTransition>();
    m.Edge(M::A, M::B, empty);
    m.machine.RequestStateChange(M::A);
    m.onExit["A"] = [&] {
        m.Add("exit: inTransition=" + Result(m.machine.IsInTransition()) +
              " next=" + (m.machine.NextState() ? m.machine.NextState()->Name() : "none") +
              " toB=" + Result(m.machine.IsInTransitionTo(M::B)) +
              " stateOrToB=" + Result(m.machine.IsInStateOrInTransitionTo(M::B)));
    };
    m.onEnter["B"] = [&] {
        m.Add("enter: inTransition=" + Result(m.machine.IsInTransition()) +
              " next=" + (m.machine.NextState() ? m.machine.NextState()->Name() : "none"));
    };
    m.Take();
    EXPECT_TRUE(m.machine.RequestStateChange(M::B));
    EXPECT_EQ(m.Take(), (Lines{"started(A,B)", "A.exit(B)",
                               "exit: inTransition=true next=B toB=true stateOrToB=true",
                               "B.enter(A)", "enter: inTransition=false next=none", "ended(A,B)"}));
    EXPECT_FALSE(m.machine.IsInTransition());
    // Once the change is done, B is the current state and no longer a target, so just the combined
    // question is still true for it. Both questions answer false for null.
    EXPECT_FALSE(m.machine.IsInTransitionTo(M::B));
    EXPECT_TRUE(m.machine.IsInStateOrInTransitionTo(M::B));
    EXPECT_FALSE(m.machine.IsInStateOrInTransitionTo(nullptr));
    EXPECT_FALSE(m.machine.IsInTransitionTo(nullptr));

    // A transition that is over as soon as it has started leaves nothing to abort or force, so
    // each of these answers false.
    EXPECT_FALSE(empty->DoesSupportAbort());
    EXPECT_FALSE(empty->DoesSupportForceFinish());
    EXPECT_FALSE(empty->IsInTransition());
    EXPECT_FALSE(empty->AbortTransition());
    EXPECT_FALSE(empty->ForceFinishTransition());
}

// Preparing means calling InitTransition on each edge's transition. One shared transition sits on
// all edges, so its list records every call in order. Adding or deleting a state makes the next
// accepted request prepare again; adding an edge alone does not.
TEST(GenericStateMachineTest, PreparationRunsOncePerEdgeWhenTheStateTableChanged) {
    JournaledMachine m;
    auto t = std::make_shared<ManualTransition>();
    GenericStateMachine* mp = &m.machine;
    m.Edge(M::A, M::B, t);
    m.Edge(M::A, M::C, t);
    m.Edge(M::B, M::C, t);
    m.State(M::C).AddTransition(M::A, nullptr);  // an edge without a transition is skipped
    using Init = ManualTransition::Init;

    struct Step {
        const char* what;
        std::function<void()> op;
        // The running total after the step, not the calls made by that step. The steps share one
        // machine and must keep their order.
        std::size_t inits;
    };
    const Step steps[] = {
        {"edges added", [] {}, 0},
        {"first request prepares every edge",
         [&] { EXPECT_TRUE(m.machine.RequestStateChange(M::A)); }, 3},
        {"a change does not prepare again",
         [&] {
             EXPECT_TRUE(m.machine.RequestStateChange(M::B));
             t->End();
         },
         3},
        {"adding an edge does not make the machine prepare",
         [&] {
             // The new edge works at once but adds no InitTransition call, so the total stays at 3
             // although four edges now have a transition.
             m.Edge(M::B, M::D, t);
             EXPECT_TRUE(m.machine.RequestStateChange(M::C));
             t->End();
         },
         3},
        {"deleting a missing state does not either",
         [&] { EXPECT_FALSE(m.machine.DeleteState(99)); }, 3},
        {"refused requests do not prepare",
         [&] {
             // The new state makes a preparation due, yet each request below is refused: an
             // unknown id, the current state C, and a missing edge. The preparation therefore
             // waits for the next accepted request.
             m.machine.AddState(5, "E");
             EXPECT_FALSE(m.machine.RequestStateChange(99));
             EXPECT_FALSE(m.machine.RequestStateChange(M::C));
             EXPECT_FALSE(m.machine.RequestStateChange(M::B));  // no edge C -> B
         },
         3},
        {"the next start after adding a state prepares every edge",
         [&] {
             // Fills the edge that had no transition, which makes the change from C to A possible.
             // The pass now covers A to B, A to C, B to C, B to D and C to A, so the total goes
             // from 3 to 8.
             m.State(M::C).ReplaceTransition(M::A, t);
             EXPECT_TRUE(m.machine.RequestStateChange(M::A));
             t->End();
         },
         3 + 5},
        {"an explicit Prepare", [&] { m.machine.Prepare(); }, 3 + 5 + 5},
        {"deleting a present state",
         [&] {
             // B's own two edges go with it, while A's edge to B stays and is still prepared.
             // Three edges remain, and the total goes from 13 to 16.
             EXPECT_TRUE(m.machine.DeleteState(M::B));
             EXPECT_FALSE(m.machine.IsPrepared());
             EXPECT_TRUE(m.machine.RequestStateChange(M::C));
             t->End();
         },
         3 + 5 + 5 + 3},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.op();
        EXPECT_EQ(t->inits.size(), s.inits);
    }
    // The first pass: states in the order added, each state's edges in the order added.
    ASSERT_GE(t->inits.size(), 3u);
    EXPECT_EQ(std::vector<Init>(t->inits.begin(), t->inits.begin() + 3),
              (std::vector<Init>{{mp, M::A, M::B}, {mp, M::A, M::C}, {mp, M::B, M::C}}));
    // The last pass after B was deleted: A's two edges, C -> A (B's edges are gone).
    EXPECT_EQ(std::vector<Init>(t->inits.end() - 3, t->inits.end()),
              (std::vector<Init>{{mp, M::A, M::B}, {mp, M::A, M::C}, {mp, M::C, M::A}}));

    Engine::Log::ScopedCapture log;
    EXPECT_FALSE(m.machine.RequestStateChange(M::B));  // deleted: refused with the warning
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Warning, "RequestStateChange(2)"));
}

// The missing transition is noticed before any callback runs, so A is never left and the journal
// stays empty. CanTransitionTo looks at the edge alone and still says true, so it does not promise
// that a request will be accepted.
TEST(GenericStateMachineTest, AnEdgeWithoutATransitionObjectCountsButIsRefused) {
    JournaledMachine m;
    m.Edge(M::A, M::B, nullptr);
    m.machine.RequestStateChange(M::A);
    m.Take();
    EXPECT_TRUE(m.State(M::A).CanTransitionTo(M::B));
    EXPECT_FALSE(m.machine.RequestStateChange(M::B));
    EXPECT_TRUE(m.Take().empty());
    EXPECT_EQ(m.Current(), "A");
    EXPECT_FALSE(m.machine.IsInTransition());
}

TEST(GenericStateMachineTest, StateTablesAndEdgeTables) {
    GenericStateMachine machine;
    auto a = machine.AddState(1, "A");
    // An id already in use gives back the state stored under it, and the new name is dropped.
    EXPECT_EQ(machine.AddState(1, "Other"), a);
    EXPECT_EQ(a->Name(), "A");
    auto impostor = std::make_shared<GenericState>(1, "Impostor");
    EXPECT_EQ(machine.AddState(impostor), impostor);  // returned, but not added
    EXPECT_EQ(machine.GetState(1), a.get());
    EXPECT_EQ(machine.AddState(std::shared_ptr<GenericState>()), nullptr);
    EXPECT_FALSE(machine.DeleteState(static_cast<const GenericState*>(nullptr)));

    // This state belongs to no machine. Edges are kept by target id, so 2 and 3 need not exist as
    // states.
    GenericState s(7, "S");
    auto first = std::make_shared<EmptyTransition>();
    auto second = std::make_shared<EmptyTransition>();
    // Starts out non-null to show that a failed lookup clears the variable and does not leave the
    // old value in it.
    std::shared_ptr<IGenericTransition> got = first;
    EXPECT_FALSE(s.GetTransitionTo(2, got));
    EXPECT_EQ(got, nullptr);
    EXPECT_FALSE(s.DeleteTransition(2));
    EXPECT_FALSE(s.ReplaceTransition(2, first));  // never had an edge table
    EXPECT_FALSE(s.CanTransitionTo(2));

    EXPECT_TRUE(s.AddTransition(3, first));
    // Adding never overwrites: the edge to 3 keeps its first transition, and changing it takes
    // ReplaceTransition.
    EXPECT_FALSE(s.AddTransition(3, second));
    ASSERT_TRUE(s.GetTransitionTo(3, got));
    EXPECT_EQ(got, first);
    // The same call failed above, before the state had any edge. Now that it has an edge table,
    // the call adds the missing edge.
    EXPECT_TRUE(s.ReplaceTransition(2, second));  // adds where there was none
    EXPECT_TRUE(s.CanTransitionTo(2));
    EXPECT_TRUE(s.ReplaceTransition(3, second));
    ASSERT_TRUE(s.GetTransitionTo(3, got));
    EXPECT_EQ(got, second);
    EXPECT_TRUE(s.DeleteTransition(3));
    EXPECT_FALSE(s.DeleteTransition(3));

    // The state-taking forms act on the id; none gives false.
    auto target = std::make_shared<GenericState>(2, "T");
    EXPECT_TRUE(s.CanTransitionTo(target));
    // Refused because the edge to id 2 already exists, put there by ReplaceTransition above.
    EXPECT_FALSE(s.AddTransition(target, first));
    EXPECT_FALSE(s.CanTransitionTo(static_cast<const GenericState*>(nullptr)));
    EXPECT_FALSE(s.AddTransition(static_cast<const GenericState*>(nullptr), first));
    EXPECT_FALSE(s.GetTransitionTo(static_cast<const GenericState*>(nullptr), got));
    EXPECT_EQ(got, nullptr);
    EXPECT_TRUE(s.DeleteTransition(target));
}

// The id alone decides equality and the hash, as a hashed set needs equal states to have equal
// hashes. The states a and b share id 5 and fall together in the set, while c has id 6 and stays
// apart despite sharing a's name, so the set holds 2.
TEST(GenericStateMachineTest, StatesAreEqualByIdAndNamedByName) {
    GenericState a(5, "Five"), b(5, "Other name"), c(6, "Five");
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a.Equals(&b));
    EXPECT_FALSE(a == c);
    EXPECT_FALSE(a.Equals(nullptr));
    EXPECT_EQ(std::hash<GenericState>{}(a), std::hash<GenericState>{}(b));
    EXPECT_EQ(a.GetHashCode(), 5u);
    EXPECT_EQ(c.ToString(), "Five");
    std::unordered_set<GenericState> set{a, b, c};
    EXPECT_EQ(set.size(), 2u);
}

}  // namespace
