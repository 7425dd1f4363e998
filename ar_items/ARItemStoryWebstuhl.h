#pragma once
// The loom story: after the opening the user picks four objects in any order, each
// playing its own timeline (a repeated pick plays it again, picks are ignored while one
// plays); once all four have been picked and the last one's timeline has ended, the
// conclusion plays. The picked objects are kept for the item's lifetime: a restarted
// script in which all four were picked before goes from the opening to the conclusion.
#include <vector>

#include "ar_items/ARItemStoryDefault.h"

namespace AugmentedReality::Items {

class ARItemStoryWebstuhl : public ARItemStoryDefault {
public:
    Engine::Ref<Poi::StoryPoi> triggerKeys;
    Engine::Ref<Poi::StoryPoi> triggerUhr;
    Engine::Ref<Poi::StoryPoi> triggerWebstuhl;
    Engine::Ref<Poi::StoryPoi> triggerRapport;

    Engine::Ref<Engine::TimelineDirector> playerKeys;
    Engine::Ref<Engine::TimelineDirector> playerUhr;
    Engine::Ref<Engine::TimelineDirector> playerWebstuhl;
    Engine::Ref<Engine::TimelineDirector> playerRapport;
    Engine::Ref<Engine::TimelineDirector> playerAbschluss;  // the conclusion

    static void DeclareFields(Engine::FieldSet<ARItemStoryWebstuhl>& f);

    void StopPlayScript() override;
    Engine::Routine PlayScript() override;
    void StoryPoiClicked(Poi::StoryPoi* storyPoi) override;

    // The director of the last accepted pick is set and playing.
    bool IsSomethingPlaying() const;
    // Every one of the four triggers has been picked.
    bool AllTriggersPlayed() const;
    // The triggers picked so far, each once, in the order of their first pick.
    std::vector<Poi::StoryPoi*> PoiPlayed() const;

private:
    std::vector<Engine::Ref<Poi::StoryPoi>> _poiPlayed;  // a set: each object once
    Engine::Ref<Engine::TimelineDirector> _actualPlayingDirector;
};

}  // namespace AugmentedReality::Items
