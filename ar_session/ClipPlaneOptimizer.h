#pragma once
// Fits its camera's near and far clip planes around the listed renderers that are on
// screen, while enabled; gives the camera back the planes it had when the component was
// created (the wake planes) when disabled. Destroyed renderers are dropped from the list
// in every fitting frame.
#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/SceneData.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"

namespace CameraHelper {

class ClipPlaneOptimizer : public Engine::Component {
public:
    static constexpr float SMALL_VALUE_ROUND_FACTOR = 10.0f;  // planes nearer than 1: steps of 0.1
    static constexpr float BIG_VALUE_ROUND_FACTOR = 5.0f;     // from 1 on: steps of 0.2

    // Fit only in frames whose frame count is a multiple of this (1 to 60).
    std::uint8_t everyXFrame = 1;
    std::vector<Engine::Ref<Engine::Renderer>> Renderers;

    static void DeclareFields(Engine::FieldSet<ClipPlaneOptimizer>& f);

    // Add or remove every renderer on the component's object and its descendants,
    // inactive ones included; nothing for none.
    void TryToAdd(Engine::Component* c);
    void TryToRemove(Engine::Component* c);
    // Appends unless none or already listed.
    void Add(Engine::Renderer* r);
    void Remove(Engine::Renderer* r);

    // One fit of the planes now (the per-frame step calls it).
    void FitClipPlanes();

    float WakeNearClipPlane() const { return _awakeNearClipPlane; }
    float WakeFarClipPlane() const { return _awakeFarClipPlane; }

protected:
    // Refills `Renderers`: every renderer under every root object of the active scene,
    // in the scene's order, inactive ones included.
    virtual void UpdateRendererList();

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;

private:
    void PrintRendererList();
    void DropDestroyedRenderers();

    Engine::Ref<Engine::Camera> _camera;
    Engine::FrustumPlanes _planes{};
    float _awakeNearClipPlane = 0.0f;
    float _awakeFarClipPlane = 0.0f;
};

}  // namespace CameraHelper
