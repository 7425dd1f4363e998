#pragma once
// One state of a GenericStateMachine: an integer id, a display name, optional enter and
// exit actions, and the outgoing edges (target id -> transition object) in the order
// they were added. States are equal when their ids are equal.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/IGenericTransition.h"

class GenericStateMachine;

class GenericState {
public:
    // Given the state that was left (after an abort: the state itself).
    using EnterAction = std::function<void(GenericState& fromState)>;
    // Given the state about to be entered.
    using ExitAction = std::function<void(GenericState& toState)>;
    using TransitionPtr = std::shared_ptr<IGenericTransition>;

    GenericState(int id, std::string name, EnterAction onEnterAction = {},
                 ExitAction onExitAction = {});
    virtual ~GenericState() = default;
    GenericState(const GenericState&) = default;
    GenericState& operator=(const GenericState&) = default;

    int Id() const { return id_; }
    const std::string& Name() const { return name_; }

    EnterAction OnEnterAction;
    ExitAction OnExitAction;

    // InitTransition(machine, Id, target) for every edge with a transition object, in the
    // order the edges were added. Nothing without an edge table.
    void Prepare(GenericStateMachine* genericStateMachine);

    // False, leaving the existing edge, when an edge to targetId exists.
    bool AddTransition(int targetId, TransitionPtr transition);
    // False without an edge table; otherwise whether an edge was removed.
    bool DeleteTransition(int targetId);
    // False, adding nothing, when no edge was ever added to this state; otherwise
    // replaces (or adds) the edge to targetId and returns true.
    bool ReplaceTransition(int targetId, TransitionPtr transition);
    // True with the edge's transition object when the edge exists; else false and none.
    bool GetTransitionTo(int targetId, TransitionPtr& transition) const;
    bool CanTransitionTo(int targetId) const;

    // The same on targetState's id; an absent state gives false (and no transition).
    bool AddTransition(const GenericState* targetState, TransitionPtr transition);
    bool DeleteTransition(const GenericState* targetState);
    bool ReplaceTransition(const GenericState* targetState, TransitionPtr transition);
    bool GetTransitionTo(const GenericState* targetState, TransitionPtr& transition) const;
    bool CanTransitionTo(const GenericState* targetState) const;
    bool AddTransition(const std::shared_ptr<GenericState>& targetState, TransitionPtr transition) {
        return AddTransition(targetState.get(), std::move(transition));
    }
    bool DeleteTransition(const std::shared_ptr<GenericState>& targetState) {
        return DeleteTransition(targetState.get());
    }
    bool ReplaceTransition(const std::shared_ptr<GenericState>& targetState,
                           TransitionPtr transition) {
        return ReplaceTransition(targetState.get(), std::move(transition));
    }
    bool GetTransitionTo(const std::shared_ptr<GenericState>& targetState,
                         TransitionPtr& transition) const {
        return GetTransitionTo(targetState.get(), transition);
    }
    bool CanTransitionTo(const std::shared_ptr<GenericState>& targetState) const {
        return CanTransitionTo(targetState.get());
    }

    // Equality by id; never equal to an absent state.
    bool Equals(const GenericState* other) const { return other != nullptr && other->id_ == id_; }
    friend bool operator==(const GenericState& a, const GenericState& b) { return a.id_ == b.id_; }
    std::size_t GetHashCode() const { return static_cast<std::size_t>(id_); }
    // The text form is the name.
    std::string ToString() const { return name_; }

private:
    using Edge = std::pair<int, TransitionPtr>;
    std::vector<Edge>::const_iterator FindEdge(int targetId) const;

    int id_;
    std::string name_;
    // Absent until the first AddTransition (ReplaceTransition tells absent from empty).
    std::optional<std::vector<Edge>> _transitions;
};

template <>
struct std::hash<GenericState> {
    std::size_t operator()(const GenericState& state) const noexcept { return state.GetHashCode(); }
};
