/*
 * Stores a graph's nodes and their weighted inputs: the graph owns every playable it creates,
 * while an input only points at its source and does not keep it alive.
 */
#include "platform/timeline/Playable.h"

#include <utility>

namespace Engine {

Playable::Playable(PlayableGraph& graph, std::shared_ptr<PlayableBehaviour> behaviour,
                   int inputCount)
    : graph_(&graph), behaviour_(std::move(behaviour)) {
    SetInputCount(inputCount);
}

Playable* Playable::GetInput(int index) const {
    if (index < 0 || index >= GetInputCount()) return nullptr;
    return inputs_[static_cast<std::size_t>(index)].source;
}

float Playable::GetInputWeight(int index) const {
    if (index < 0 || index >= GetInputCount()) return 0.0f;
    return inputs_[static_cast<std::size_t>(index)].weight;
}

void Playable::SetInputWeight(int index, float weight) {
    if (index < 0 || index >= GetInputCount()) return;
    inputs_[static_cast<std::size_t>(index)].weight = weight;
}

// Shrinking drops the last inputs; added ones have no source and weight 0.
void Playable::SetInputCount(int count) {
    inputs_.resize(static_cast<std::size_t>(count < 0 ? 0 : count));
}

void Playable::ConnectInput(int index, Playable* source, float weight) {
    if (index < 0) return;
    // Connecting index 3 on a playable with one input grows it to four, leaving 1 and 2 empty.
    if (index >= GetInputCount()) SetInputCount(index + 1);
    inputs_[static_cast<std::size_t>(index)] = {source, weight};
}

Playable& PlayableGraph::CreatePlayable(std::shared_ptr<PlayableBehaviour> behaviour,
                                        int inputCount) {
    // The constructor is private, so make_unique cannot call it. The returned reference stays
    // valid as the vector grows.
    playables_.push_back(
        std::unique_ptr<Playable>(new Playable(*this, std::move(behaviour), inputCount)));
    return *playables_.back();
}

}  // namespace Engine
