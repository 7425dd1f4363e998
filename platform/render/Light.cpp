/*
 * Lists lights in their runtime's RenderWorld while they are enabled, and works out the colour
 * they give. MainDirectional() walks that list, so the list's order decides between several
 * directional lights. RenderSettings comes from the runtime's services, or from a static object
 * when there is no runtime.
 */
#include "platform/render/Light.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Runtime.h"
#include "platform/render/RenderWorld.h"

namespace Engine {

Light::~Light() {
    // The list holds plain pointers, so a light still in it here would leave a dangling one
    // behind.
    Leave(world_, &RenderWorld::lights, this);
}

void Light::OnEnable() {
    Enlist(world_, &RenderWorld::lights, this);
}

void Light::OnDisable() {
    Leave(world_, &RenderWorld::lights, this);
}

Light* Light::MainDirectional() {
    for (Light* l : RenderWorld::Current().lights) {
        if (l->type == LightType::Directional && l->IsActiveAndEnabled()) return l;
    }
    return nullptr;
}

Color Light::EffectiveColor() const {
    Color c = color;
    if (useColorTemperature) {
        const Color t = ColorFromTemperature(colorTemperature);
        c = {c.r * t.r, c.g * t.g, c.b * t.b, c.a};
    }
    // Nothing is clamped: a channel of 0.8 at intensity 2 gives 1.6. Alpha is left unscaled.
    return {c.r * intensity, c.g * intensity, c.b * intensity, c.a};
}

// Works in hundreds of kelvin on a 0 to 255 scale. For 6570, t is 65.7: red is 255, green comes to
// about 255.2 and is clamped to 255, blue is about 251.8, giving roughly (1, 1, 0.987).
Color ColorFromTemperature(float kelvin) {
    // A fit of the black-body curve in sRGB (after Tanner Helland's approximation).
    const float t = std::clamp(kelvin, 1000.0f, 40000.0f) / 100.0f;
    float r, g, b;
    if (t <= 66.0f) {
        r = 255.0f;
        g = 99.4708025861f * std::log(t) - 161.1195681661f;
        // The cut at 19 keeps the logarithm away from t = 10 and below, where it has no finite
        // value; the formula is already about -0.7 at 19.
        b = t <= 19.0f ? 0.0f : 138.5177312231f * std::log(t - 10.0f) - 305.0447927307f;
    } else {
        r = 329.698727446f * std::pow(t - 60.0f, -0.1332047592f);
        g = 288.1221695283f * std::pow(t - 60.0f, -0.0755148492f);
        b = 255.0f;
    }
    r = std::clamp(r, 0.0f, 255.0f);
    g = std::clamp(g, 0.0f, 255.0f);
    b = std::clamp(b, 0.0f, 255.0f);
    const float top = std::max({r, g, b, 1.0f});
    return {r / top, g / top, b / top, 1.0f};
}

RenderSettings& RenderSettings::Current() {
    Runtime* runtime = Runtime::CurrentOrNull();
    if (runtime == nullptr) {
        // Shared by all calls made without a runtime; values set on it do not carry over to a
        // runtime's own settings.
        static RenderSettings fallback;
        return fallback;
    }
    return runtime->Service<RenderSettings>([] { return std::make_shared<RenderSettings>(); });
}

}  // namespace Engine
