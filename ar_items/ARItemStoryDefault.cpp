/*
 * Runs the item's story script as a routine bound to the item's display: a full show starts it,
 * and hiding stops it together with the timelines. The handle in playCoroutine tells whether a
 * script is running, and a script that reaches its end clears it itself. Scripts are built from
 * PlayAndWait steps, which they await one after the other.
 */
#include "ar_items/ARItemStoryDefault.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"

namespace AugmentedReality::Items {

void ARItemStoryDefault::InitAndHide() {
    ARItemPoiDefault::InitAndHide();  // the POIs hidden at once, then the default item's
    StopPlayScript();
}

void ARItemStoryDefault::ShowFullObject() {
    ARItemPoiDefault::ShowFullObject();  // the POIs shown, then the default item's
    StartPlayScript();
}

void ARItemStoryDefault::StartPlayScript() {
    if (playCoroutine.IsRunning()) StopPlayScript();
    // StopPlayScript is virtual, so a restart during a running script also resets the state a
    // derived story keeps.
    playCoroutine = StartRoutine(PlayScript());
}

void ARItemStoryDefault::StopPlayScript() {
    StopAllPlayableDirectors();
    if (playCoroutine.IsRunning()) StopRoutine(playCoroutine);
    playCoroutine = {};
}

void ARItemStoryDefault::StopAllPlayableDirectors() {
    for (Engine::TimelineDirector* d : GetComponentsInChildren<Engine::TimelineDirector>(true))
        d->Stop();
}

Poi::StoryPoi* ARItemStoryDefault::RaycastStoryPoi(const Engine::Ray& ray, float distance) {
    // Null stands both for no POI hit and for a POI of another kind.
    return dynamic_cast<Poi::StoryPoi*>(RaycastPoi(ray, distance));
}

void ARItemStoryDefault::StoryPoiClicked(Poi::StoryPoi* /*storyPoi*/) {}

bool ARItemStoryDefault::IsPlaying(const Engine::TimelineDirector* director) {
    return director != nullptr && director->state() == Engine::PlayState::Playing;
}

// The director is taken by value, so the routine holds its own reference across frames. That
// reference is tested again on each frame: if the director goes away meanwhile, the wait ends
// without the "ended" log line.
Engine::Routine ARItemStoryDefault::PlayAndWait(Engine::Ref<Engine::TimelineDirector> director,
                                                const char* field, bool required) {
    if (!director) {
        if (required)
            Engine::Log::Warning(
                "<color=yellow>" + objectName() + ": " + field + " is not set; passed</color>",
                this);
        co_return;
    }
    PlayDirector(*director, field);
    while (director && director->state() != Engine::PlayState::Paused) co_await Engine::WaitFrame{};
    if (director) Engine::Log::Info(objectName() + ": " + field + " ended", this);
}

void ARItemStoryDefault::PlayDirector(Engine::TimelineDirector& director, const char* field) {
    Engine::Log::Info(objectName() + ": plays " + field, this);
    director.Play();
}

Engine::Routine ARItemStoryDefault::PlayScript() {
    co_await PlayAndWait(playerStart, "playerStart");
    // An override of the script has to clear the handle as its last step too.
    playCoroutine = {};
}

}  // namespace AugmentedReality::Items
