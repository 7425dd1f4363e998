#pragma once
// Clip-plane fitting narrowed to the scene's AR item: the renderer list is every renderer
// on the item's object and below it (inactive ones included), without the engine's line
// renderers. A scene without an item gives an empty list, which leaves the camera its
// wake planes; the list is then looked for again before the next fit.
#include "ar_session/ClipPlaneOptimizer.h"

namespace CameraHelper {

class ARItemClipPlaneOptimizer : public ClipPlaneOptimizer {
protected:
    void UpdateRendererList() override;
};

}  // namespace CameraHelper
