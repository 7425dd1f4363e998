/*
 * Lets the user pick in free order, so StoryPoiClicked starts the timelines of the picks while the
 * script only polls once per frame for progress. The two share _poiPlayed, the record of accepted
 * picks that decides when the script may go on, and _actualPlayingDirector, which blocks further
 * picks while it plays. Stopping the script clears the director and leaves the record.
 */
#include "ar_items/ARItemStoryWebstuhl.h"

#include <algorithm>
#include <array>

namespace AugmentedReality::Items {

void ARItemStoryWebstuhl::DeclareFields(Engine::FieldSet<ARItemStoryWebstuhl>& f) {
    f("triggerKeys", &ARItemStoryWebstuhl::triggerKeys);
    f("triggerUhr", &ARItemStoryWebstuhl::triggerUhr);
    f("triggerWebstuhl", &ARItemStoryWebstuhl::triggerWebstuhl);
    f("triggerRapport", &ARItemStoryWebstuhl::triggerRapport);
    f("playerKeys", &ARItemStoryWebstuhl::playerKeys);
    f("playerUhr", &ARItemStoryWebstuhl::playerUhr);
    f("playerWebstuhl", &ARItemStoryWebstuhl::playerWebstuhl);
    f("playerRapport", &ARItemStoryWebstuhl::playerRapport);
    f("playerAbschluss", &ARItemStoryWebstuhl::playerAbschluss);
}

bool ARItemStoryWebstuhl::IsSomethingPlaying() const {
    return IsPlaying(_actualPlayingDirector.get());
}

std::vector<Poi::StoryPoi*> ARItemStoryWebstuhl::PoiPlayed() const {
    std::vector<Poi::StoryPoi*> out;
    for (const auto& p : _poiPlayed) {
        // An entry whose object no longer exists yields null and is left out.
        if (Poi::StoryPoi* live = p.get()) out.push_back(live);
    }
    return out;
}

bool ARItemStoryWebstuhl::AllTriggersPlayed() const {
    const std::vector<Poi::StoryPoi*> played = PoiPlayed();
    for (const Engine::Ref<Poi::StoryPoi>* t :
         {&triggerKeys, &triggerUhr, &triggerWebstuhl, &triggerRapport}) {
        Poi::StoryPoi* trigger = t->get();
        // All four triggers have to be set for this to become true; an unset one counts as not
        // picked.
        if (trigger == nullptr || std::find(played.begin(), played.end(), trigger) == played.end())
            return false;
    }
    return true;
}

void ARItemStoryWebstuhl::StopPlayScript() {
    ARItemStoryDefault::StopPlayScript();
    _actualPlayingDirector = nullptr;
    SetWaitForInput(false);
}

void ARItemStoryWebstuhl::StoryPoiClicked(Poi::StoryPoi* storyPoi) {
    if (IsSomethingPlaying() || storyPoi == nullptr) return;
    // Cleared before the search, so that an object outside the table does not leave the previous
    // pick's director in place to be played again.
    _actualPlayingDirector = nullptr;
    struct Pair {
        // The table points at the members, so the references are not copied for each click.
        const Engine::Ref<Poi::StoryPoi>* trigger;
        const Engine::Ref<Engine::TimelineDirector>* director;
        const char* field;
    };
    const std::array<Pair, 4> pairs{{{&triggerKeys, &playerKeys, "playerKeys"},
                                     {&triggerUhr, &playerUhr, "playerUhr"},
                                     {&triggerWebstuhl, &playerWebstuhl, "playerWebstuhl"},
                                     {&triggerRapport, &playerRapport, "playerRapport"}}};
    const char* field = nullptr;
    for (const Pair& p : pairs) {
        if (p.trigger->get() == storyPoi) {
            _actualPlayingDirector = *p.director;
            field = p.field;
            break;
        }
    }
    Engine::TimelineDirector* director = _actualPlayingDirector.get();
    // Reached for an object outside the table and for a trigger without a director. Neither is
    // recorded, so a pick counts only when its timeline can be started.
    if (director == nullptr) return;
    // The pick is recorded as its timeline starts, not when it ends, which is why the script waits
    // for the timeline separately after its loop. A repeated pick adds no second entry but still
    // plays.
    if (std::none_of(_poiPlayed.begin(), _poiPlayed.end(),
                     [&](const Engine::Ref<Poi::StoryPoi>& p) { return p.get() == storyPoi; }))
        _poiPlayed.emplace_back(storyPoi);
    PlayDirector(*director, field);
}

Engine::Routine ARItemStoryWebstuhl::PlayScript() {
    co_await PlayAndWait(playerStart, "playerStart");
    while (!AllTriggersPlayed()) {
        SetWaitForInput(!IsSomethingPlaying());
        co_await Engine::WaitFrame{};
    }
    while (IsSomethingPlaying()) co_await Engine::WaitFrame{};
    // The flag may still be up from the loop's last pass, so it is lowered before the conclusion
    // plays.
    SetWaitForInput(false);
    co_await PlayAndWait(playerAbschluss, "playerAbschluss");
    playCoroutine = {};
}

}  // namespace AugmentedReality::Items
