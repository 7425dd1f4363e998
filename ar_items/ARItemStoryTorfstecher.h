#pragma once
// The peat-cutter story: after the opening, a quiz of five questions in a fixed order.
// Each waits for the user to pick its object; a wrong pick plays the retry line (and
// picks are ignored while it plays), a right pick plays the optional right-pick line and
// then the question's next timeline. A question whose object is not set passes at once.
#include "ar_items/ARItemStoryDefault.h"

namespace AugmentedReality::Items {

class ARItemStoryTorfstecher : public ARItemStoryDefault {
public:
    Engine::Ref<Poi::StoryPoi> triggerTorfspaten;
    Engine::Ref<Poi::StoryPoi> triggerTorfsode;
    Engine::Ref<Poi::StoryPoi> triggerMost;
    Engine::Ref<Poi::StoryPoi> triggerSchubkarren;
    Engine::Ref<Poi::StoryPoi> triggerSchnur;

    Engine::Ref<Engine::TimelineDirector> playerTorfspaten;
    Engine::Ref<Engine::TimelineDirector> playerSchubkarren;
    Engine::Ref<Engine::TimelineDirector> playerMost;
    Engine::Ref<Engine::TimelineDirector> playerTorfsode;
    Engine::Ref<Engine::TimelineDirector> playerVerabschiedung;
    Engine::Ref<Engine::TimelineDirector> playerFalsch;   // the line after a wrong pick
    Engine::Ref<Engine::TimelineDirector> playerRichtig;  // after a right pick; optional

    static void DeclareFields(Engine::FieldSet<ARItemStoryTorfstecher>& f);

    void StopPlayScript() override;
    Engine::Routine PlayScript() override;
    void StoryPoiClicked(Poi::StoryPoi* storyPoi) override;

    // The object the user has to pick now, or none.
    Poi::StoryPoi* TargetPoi() const { return _targetPoi.get(); }

private:
    Engine::Ref<Poi::StoryPoi> _targetPoi;
};

}  // namespace AugmentedReality::Items
