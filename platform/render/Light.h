#pragma once
// A light. The renderer lights "Standard" and "Transparent" materials with the first
// enabled directional light (its forward is the direction the light travels) and the
// scene's ambient colour (RenderSettings). The light's colour is `color`, times the
// colour of `colorTemperature` (kelvin) when `useColorTemperature`, times `intensity`.
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/SceneData.h"
#include "platform/math/Math.h"

namespace Engine {

struct RenderWorld;

enum class LightType { Spot = 0, Directional = 1, Point = 2 };

class Light final : public Component {
public:
    LightType type = LightType::Directional;
    Color color = Color::White();
    float intensity = 1.0f;
    float colorTemperature = 6570.0f;
    bool useColorTemperature = false;

    static void DeclareFields(FieldSet<Light>& f) {
        f("lightType", &Light::type)("color", &Light::color)("intensity", &Light::intensity);
        f("colorTemperature", &Light::colorTemperature);
        f("useColorTemperature", &Light::useColorTemperature);
    }

    ~Light() override;

    // The colour that reaches a surface facing the light (colour, temperature, intensity).
    Color EffectiveColor() const;
    // The first enabled directional light on an active object, or none.
    static Light* MainDirectional();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::weak_ptr<RenderWorld> world_;  // its runtime's, from its first enabling
};

// The RGB of black-body light at a temperature (1000 K to 40000 K), normalised so that
// the largest channel is 1; 6570 K is close to white.
Color ColorFromTemperature(float kelvin);

// Scene-wide drawing settings of the current runtime.
struct RenderSettings {
    Color ambientLight{0.2f, 0.2f, 0.2f, 1.0f};
    // The current runtime's settings.
    static RenderSettings& Current();
};

}  // namespace Engine
