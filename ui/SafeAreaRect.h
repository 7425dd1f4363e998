#pragma once
// Keeps a user-interface rectangle (stretched over its parent) inside the screen's safe
// area. Whenever the safe area or the screen size changes (and in the first frame), each
// edge of the rectangle is inset by the distance from the same screen edge to the safe
// area's edge, converted from pixels to canvas units by the canvas's actual scale factor:
//   left = x, right = W - (x + w), bottom = y, top = H - (y + h)   (pixels, at least 0)
// This holds in every orientation. A screen of zero size is skipped (and tried again next
// frame); an unchanged safe area and screen size leave the rectangle untouched.
#include "platform/device/Rect.h"
#include "platform/engine/Component.h"
#include "platform/engine/SceneData.h"
#include "platform/math/Math.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace UI {

class SafeAreaRect : public Engine::Component {
public:
    const Engine::Rect& LastSafeArea() const { return _lastSafeArea; }

protected:
    void OnCreate() override;
    void OnFrame() override;

private:
    void Adjust(const Engine::Rect& safeArea, int width, int height);

    int _lastScreenWidth = 0;
    int _lastScreenHeight = 0;
    Engine::Rect _lastSafeArea;
    bool _adjusted = false;
    Engine::Ref<Engine::RectTransform> _thisRectTransform;
    Engine::Ref<Engine::Canvas> _canvas;
};

}  // namespace UI
