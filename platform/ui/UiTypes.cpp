/*
 * Adds each user-interface component class to the caller's registry under the name string beside
 * it, keeping no state here.
 */
#include "platform/ui/UiTypes.h"

#include "platform/engine/SceneData.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/Outline.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Engine {

void RegisterUiTypes(TypeRegistry& registry) {
    registry.Register<Canvas>("Canvas");
    registry.Register<CanvasScaler>("CanvasScaler");
    registry.Register<CanvasGroup>("CanvasGroup");
    registry.Register<RectTransform>("RectTransform");
    registry.Register<Graphic>("Graphic");
    // Image and Text also pass Graphic as a second type argument, and follow the line that
    // registers Graphic itself.
    registry.Register<Image, Graphic>("Image");
    registry.Register<Text, Graphic>("Text");
    registry.Register<Outline>("Outline");
}

}  // namespace Engine
