#pragma once
// The item of the story experiences: a POI item that runs a story script, a routine that
// plays the item's timeline directors in order, waits for each to end, and says through
// WaitForInput when it waits for the user to pick a story object (the story panels then
// hand the pick to StoryPoiClicked). The script starts each time the item is shown in
// full and stops, with every timeline of the item, each time it returns to its preview.
// This base plays only its opening timeline; the story kinds override the script.
//
// To wait until a director ends is to test its state right after starting it and then
// once per frame, going on at the first test that finds it paused. A director that is
// not set is never playing and passes at once (with a warning when it was required).
//
// Each timeline the item starts is logged as "<item>: plays <field>", and the end of one
// the script waited for as "<item>: <field> ended", so a run's log shows the story's steps.
#include "ar_items/ARItemPoiDefault.h"
#include "ar_items/StoryPoi.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneData.h"
#include "platform/math/Math.h"
#include "platform/timeline/TimelineDirector.h"

namespace AugmentedReality::Items {

class ARItemStoryDefault : public ARItemPoiDefault {
public:
    Engine::Ref<Engine::TimelineDirector> playerStart;  // the opening timeline
    Engine::RoutineHandle playCoroutine;                // the running script, or none

    static void DeclareFields(Engine::FieldSet<ARItemStoryDefault>& f) {
        f("playerStart", &ARItemStoryDefault::playerStart);
    }

    // True while the script waits for the user to pick a story object.
    bool WaitForInput() const { return _waitForInput; }

    void InitAndHide() override;
    void ShowFullObject() override;

    // Stops every timeline of the item and the script.
    virtual void StopPlayScript();
    // A new script routine, not yet started.
    virtual Engine::Routine PlayScript();
    // The user picked a story object; nothing in the base item.
    virtual void StoryPoiClicked(Poi::StoryPoi* storyPoi);

    // Restarts the script (its first step runs inside the call).
    void StartPlayScript();
    // Stops every timeline director on the item's object and below it, inactive included.
    void StopAllPlayableDirectors();
    // The POI the ray selects, when it is a story object.
    Poi::StoryPoi* RaycastStoryPoi(const Engine::Ray& ray, float distance);

protected:
    void SetWaitForInput(bool wait) { _waitForInput = wait; }

    static bool IsPlaying(const Engine::TimelineDirector* director);
    // Plays the director and logs it under the field's name.
    void PlayDirector(Engine::TimelineDirector& director, const char* field);
    // Plays the director and waits until it ends; passes at once when it is not set,
    // warning with the field's name when `required`.
    Engine::Routine PlayAndWait(Engine::Ref<Engine::TimelineDirector> director, const char* field,
                                bool required = true);

private:
    bool _waitForInput = false;
};

}  // namespace AugmentedReality::Items
