#pragma once
// The graph that a timeline director builds when it starts playing: playables (nodes
// with weighted inputs, a local time and a duration), each optionally running a
// behaviour. A track's mixer is a playable whose inputs are its clips' playables.
//
// Callbacks a behaviour receives, all from the director on the main thread:
//   OnGraphStart       once, after the whole graph has been built
//   OnBehaviourPlay    when the playhead enters its clip, and when the director resumes
//                      with the playhead inside the clip
//   OnBehaviourPause   when the playhead leaves its clip, and when the director pauses
//   ProcessFrame       every evaluated frame while its clip is under the playhead (a
//                      mixer: every evaluated frame), given the track's binding
//   OnPlayableDestroy  once, when the graph is torn down (the director stops, or its
//                      object is disabled or destroyed)
#include <memory>
#include <vector>

namespace Engine {

class Object;
class Playable;
class PlayableGraph;
class SceneObject;
class TimelineDirector;

// What a behaviour learns about the frame being evaluated.
struct FrameInfo {
    double time = 0.0;       // the director's time
    float deltaTime = 0.0f;  // how far the director's time moved since its last evaluation
    float weight = 1.0f;     // the playable's weight at its mixer (1 for a mixer)
};

class PlayableBehaviour {
public:
    virtual ~PlayableBehaviour() = default;
    virtual void OnGraphStart(Playable& /*playable*/) {}
    virtual void OnBehaviourPlay(Playable& /*playable*/, const FrameInfo& /*info*/) {}
    virtual void OnBehaviourPause(Playable& /*playable*/, const FrameInfo& /*info*/) {}
    virtual void ProcessFrame(Playable& /*playable*/, const FrameInfo& /*info*/,
                              Object* /*binding*/) {}
    virtual void OnPlayableDestroy(Playable& /*playable*/) {}

protected:
    PlayableBehaviour() = default;
    PlayableBehaviour(const PlayableBehaviour&) = default;  // behaviours copied from templates
    PlayableBehaviour& operator=(const PlayableBehaviour&) = default;
};

class Playable {
public:
    Playable(const Playable&) = delete;
    Playable& operator=(const Playable&) = delete;

    PlayableGraph& graph() const { return *graph_; }
    PlayableBehaviour* behaviour() const { return behaviour_.get(); }
    template <class T>
    T* GetBehaviour() const {
        return dynamic_cast<T*>(behaviour_.get());
    }

    int GetInputCount() const { return static_cast<int>(inputs_.size()); }
    // Out-of-range indices read as none and weight 0, and are ignored when set.
    Playable* GetInput(int index) const;
    float GetInputWeight(int index) const;
    void SetInputWeight(int index, float weight);
    void SetInputCount(int count);
    void ConnectInput(int index, Playable* source, float weight = 0.0f);

    // Local time (a clip's time since its start) and duration, in seconds.
    double GetTime() const { return time_; }
    void SetTime(double time) { time_ = time; }
    void SetDuration(double duration) { duration_ = duration; }

private:
    friend class PlayableGraph;
    Playable(PlayableGraph& graph, std::shared_ptr<PlayableBehaviour> behaviour, int inputCount);

    struct Input {
        Playable* source = nullptr;
        float weight = 0.0f;
    };
    PlayableGraph* graph_;
    std::shared_ptr<PlayableBehaviour> behaviour_;
    std::vector<Input> inputs_;
    double time_ = 0.0;
    double duration_ = 0.0;
};

class PlayableGraph {
public:
    PlayableGraph(TimelineDirector& director, SceneObject& owner)
        : director_(&director), owner_(&owner) {}
    PlayableGraph(const PlayableGraph&) = delete;
    PlayableGraph& operator=(const PlayableGraph&) = delete;

    // The director that builds and drives the graph; it resolves scene references and
    // holds the track bindings.
    TimelineDirector& director() const { return *director_; }
    // The object that owns the director.
    SceneObject& owner() const { return *owner_; }

    // A playable without a behaviour (the default mixer is one).
    Playable& CreatePlayable(int inputCount = 0) { return CreatePlayable(nullptr, inputCount); }
    Playable& CreatePlayable(std::shared_ptr<PlayableBehaviour> behaviour, int inputCount = 0);
    // A playable running a new behaviour of type T.
    template <class T>
    Playable& Create(int inputCount = 0) {
        return CreatePlayable(std::make_shared<T>(), inputCount);
    }
    // A playable running a copy of a template behaviour.
    template <class T>
    Playable& CreateFromTemplate(const T& templ, int inputCount = 0) {
        return CreatePlayable(std::make_shared<T>(templ), inputCount);
    }

    std::size_t PlayableCount() const { return playables_.size(); }
    const std::vector<std::unique_ptr<Playable>>& playables() const { return playables_; }

private:
    TimelineDirector* director_;
    SceneObject* owner_;
    std::vector<std::unique_ptr<Playable>> playables_;  // creation order
};

}  // namespace Engine
