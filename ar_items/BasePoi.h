#pragma once
// A point of interest inside an AR item: a marker the user selects by aiming at it (gaze)
// or by tapping it. The item that owns it shows, hides and scales it with itself; the
// panels drive the gaze.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/SceneData.h"

namespace AugmentedReality::Poi {

class BasePoi : public Engine::Component {
public:
    // Localization key of the title.
    std::string titleTextKey;

    static void DeclareFields(Engine::FieldSet<BasePoi>& f) {
        f("titleTextKey", &BasePoi::titleTextKey);
    }

    virtual void GazeOn() = 0;
    virtual void GazeOff() = 0;
    virtual void Show() = 0;
    virtual void Hide(bool immediate) = 0;
    // The owning item's scale.
    virtual void UpdateScale(float scale) = 0;
    // The owning item has put its renderers' own materials back (its full show's step),
    // which may include this point's renderers: a point that colours them colours again.
    virtual void OnOwnMaterialsRestored() {}
};

}  // namespace AugmentedReality::Poi
