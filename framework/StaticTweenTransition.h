#pragma once
// A transition that lasts as long as one tween plays. The caller makes and configures the
// tween once (paused until played, not killed after completing); every start rewinds it
// and plays it forwards at time scale 1, and its completion ends the change.
//
// Abort: a tween that is playing and has moved is played back towards its start at the
// reverse time scale (0.5 by default: back at the start after twice the time the forward
// part took), and the abort is reported when it arrives there; the machine stays in
// transition until then. A tween that has not moved is paused and the abort reported at
// once. A further abort while it plays back turns it forwards again (at the reverse time
// scale), so the change then ends in the target state.
//
// Force-finish: a playing tween that has moved is completed (its completion reports the
// end; one that is playing back goes to its start and reports the abort); otherwise the
// tween is paused where it is and the end reported at once.
//
// The tween's completion and rewind callbacks belong to this transition from
// InitTransition on. A rewind of a forward-running tween never reports an abort.
#include <memory>
#include <string>

#include "framework/IGenericTransition.h"
#include "platform/tween/Tween.h"

class StaticTweenTransition : public IGenericTransition {
public:
    // The tween must be given and alive (std::invalid_argument otherwise).
    explicit StaticTweenTransition(::Tween::Handle tween, std::string name = {},
                                   float reverseTimeScale = 0.5f);
    ~StaticTweenTransition() override = default;
    StaticTweenTransition(const StaticTweenTransition&) = delete;
    StaticTweenTransition& operator=(const StaticTweenTransition&) = delete;

    // Stores the machine and (again) sets the tween's completion and rewind callbacks.
    void InitTransition(GenericStateMachine* callbackStateMachine, int fromId, int toId) override;
    bool DoesSupportAbort() const override { return true; }
    // Plays the tween forwards from its start (its start delay included) at time scale 1.
    void StartTransition() override;
    // Whether the tween is playing.
    bool IsInTransition() const override;
    // Always true: plays the tween back, or reports the abort at once.
    bool AbortTransition() override;
    bool DoesSupportForceFinish() const override { return true; }
    // Always true: completes the tween, or reports the end at once.
    bool ForceFinishTransition() override;

    const ::Tween::Handle& GetTween() const { return _tween; }
    const std::string& Name() const { return _name; }
    float ReverseTimeScale() const { return _reverseTimeScale; }

protected:
    struct NoTween {};
    // For kinds that make their tween per run (the held tween starts empty).
    StaticTweenTransition(NoTween, std::string name, float reverseTimeScale);

    // The tween completed: reports the end unless it runs backwards.
    virtual void TweenEndedForwardCallback();
    // The tween is back at its start: reports the abort if it runs backwards.
    virtual void TweenEndedBackwardsCallback();

    // Sets the tween's completion and rewind callbacks to the two above. They hold the
    // transition weakly: once it is gone they do nothing.
    void BindCallbacks(::Tween::Handle& tween);
    void ReportEnded();
    void ReportAborted();
    // Expires when the transition is destroyed; tween callbacks hold it weakly.
    std::weak_ptr<int> AliveToken() const { return _alive; }

    GenericStateMachine* _callbackStateMachine = nullptr;
    ::Tween::Handle _tween;
    float _reverseTimeScale;
    std::string _name;

private:
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};
