#pragma once
// A camera's own sky: on the object of a Camera, its material ("Skybox/Panoramic", whose
// main texture is an equirectangular image) is drawn behind everything when the camera
// clears with the sky (CameraClearFlags::Skybox) and this component is enabled. A camera
// that clears with the sky but has no enabled sky (or a sky without a main texture)
// clears to its background colour.
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/SceneData.h"
#include "platform/render/Material.h"

namespace Engine {

class Skybox final : public Component {
public:
    std::shared_ptr<Material> material;

    static void DeclareFields(FieldSet<Skybox>& f) { f("material", &Skybox::material); }
};

}  // namespace Engine
