#pragma once
#include "platform/engine/SceneData.h"

// Registers the AR session layer's components (each once): "ARDeviceSessionController",
// "ARDebugSessionController", "ARControllerStackLoader" (execution order -100, so that
// the stack exists before the other components of its scene are created),
// "ClipPlaneOptimizer", "ShadowProjectorController", "LightEstimation",
// "GyroPoseProvider", "SecretReset",
// "BallShooter" and "PinchZoom".
void RegisterArSessionTypes(Engine::TypeRegistry& registry);
