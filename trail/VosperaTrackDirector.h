#pragma once
// Shows the trail scene's AR item in full 0.01 s (game time) after the component starts,
// once, whatever state the item is in. A missing item is warned about and skipped.
#include "ar_items/ARItem.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneData.h"

namespace Experiences::E0_TalvenmarkWeg {

class VosperaTrackDirector : public Engine::Component {
public:
    static constexpr float START_DELAY = 0.01f;

    Engine::Ref<AugmentedReality::Items::ARItem> itemManager;

    static void DeclareFields(Engine::FieldSet<VosperaTrackDirector>& f) {
        f("itemManager", &VosperaTrackDirector::itemManager);
    }

protected:
    void OnFirstFrame() override;

private:
    Engine::Routine StartRoutine();
};

}  // namespace Experiences::E0_TalvenmarkWeg
