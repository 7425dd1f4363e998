/*
 * Keeps a state's outgoing edges as a vector of (target id, transition) pairs, searched from front
 * to back by FindEdge. Adding and replacing go through that search, which keeps at most one edge
 * per target id. The overloads that take a state check the pointer and pass its id on to the id
 * versions, which do the work. Prepare walks the same table to bind the transition objects to a
 * machine.
 */
#include "framework/GenericState.h"

#include <algorithm>

GenericState::GenericState(int id, std::string name, EnterAction onEnterAction,
                           ExitAction onExitAction)
    : OnEnterAction(std::move(onEnterAction)),
      OnExitAction(std::move(onExitAction)),
      id_(id),
      name_(std::move(name)) {}

// Dereferences _transitions without a test, so callers must first make sure that the table exists.
std::vector<GenericState::Edge>::const_iterator GenericState::FindEdge(int targetId) const {
    return std::find_if(_transitions->begin(), _transitions->end(),
                        [targetId](const Edge& e) { return e.first == targetId; });
}

void GenericState::Prepare(GenericStateMachine* genericStateMachine) {
    if (!_transitions) return;
    // Copy: an InitTransition may not change this table, but a copy costs little and keeps
    // the loop safe whatever the transition does.
    const std::vector<Edge> edges = *_transitions;
    for (const Edge& e : edges) {
        // An edge may hold no transition object: it is passed over here, but CanTransitionTo still
        // reports it.
        if (e.second) e.second->InitTransition(genericStateMachine, id_, e.first);
    }
}

bool GenericState::AddTransition(int targetId, TransitionPtr transition) {
    if (!_transitions) _transitions.emplace();
    if (FindEdge(targetId) != _transitions->end()) return false;
    _transitions->emplace_back(targetId, std::move(transition));
    return true;
}

bool GenericState::DeleteTransition(int targetId) {
    if (!_transitions) return false;
    auto it = FindEdge(targetId);
    if (it == _transitions->end()) return false;
    // Erasing the last edge leaves an empty table, not an absent one, so ReplaceTransition can
    // still add edges afterwards.
    _transitions->erase(it);
    return true;
}

bool GenericState::ReplaceTransition(int targetId, TransitionPtr transition) {
    if (!_transitions) return false;
    auto it = FindEdge(targetId);
    // The new edge goes to the end, not into the old place: with targets 1, 2, 3, replacing 2
    // gives 1, 3, 2, and Prepare then binds in that order.
    if (it != _transitions->end()) _transitions->erase(it);
    _transitions->emplace_back(targetId, std::move(transition));
    return true;
}

bool GenericState::GetTransitionTo(int targetId, TransitionPtr& transition) const {
    transition.reset();
    if (!_transitions) return false;
    auto it = FindEdge(targetId);
    if (it == _transitions->end()) return false;
    // May be null although the result is true, so callers must test the pointer before use.
    transition = it->second;
    return true;
}

bool GenericState::CanTransitionTo(int targetId) const {
    return _transitions && FindEdge(targetId) != _transitions->end();
}

bool GenericState::AddTransition(const GenericState* targetState, TransitionPtr transition) {
    return targetState != nullptr && AddTransition(targetState->id_, std::move(transition));
}

bool GenericState::DeleteTransition(const GenericState* targetState) {
    return targetState != nullptr && DeleteTransition(targetState->id_);
}

bool GenericState::ReplaceTransition(const GenericState* targetState, TransitionPtr transition) {
    return targetState != nullptr && ReplaceTransition(targetState->id_, std::move(transition));
}

bool GenericState::GetTransitionTo(const GenericState* targetState,
                                   TransitionPtr& transition) const {
    if (targetState == nullptr) {
        transition.reset();
        return false;
    }
    return GetTransitionTo(targetState->id_, transition);
}

bool GenericState::CanTransitionTo(const GenericState* targetState) const {
    return targetState != nullptr && CanTransitionTo(targetState->id_);
}
