#pragma once
// A texture field of a component: the name of an image under the scene folder's assets/
// (RenderAssets.h), or null for none. A name that cannot be loaded fails the load.
#include <memory>
#include <string>

#include "platform/engine/SceneData.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/Texture.h"

namespace Engine {

template <>
struct FieldCodec<std::shared_ptr<Texture2D>> {
    static void Read(const FieldValue& j, std::shared_ptr<Texture2D>& out, LoadContext& ctx) {
        if (j.isNull()) {
            out.reset();
            return;
        }
        if (!j.isString()) ctx.Fail("expected the name of an image asset, got " + j.Dump());
        const std::string name = j.AsString();
        out = RenderAssets::LoadTexture(name);
        if (!out) ctx.Fail("no image asset '" + name + "'");
    }
};

}  // namespace Engine
