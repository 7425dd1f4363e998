#pragma once
// A material: a shader name, a main colour and named shader properties (floats,
// colours, vectors, textures), each reachable by name or by the id from
// Shader::PropertyToID. Renderers share materials through shared pointers; a renderer's
// own copies are made on first request (Renderer::material(), Renderer::materials()).
//
// "_Color" is the main colour and "_MainTex" the main texture; the render queue is the
// shader's unless one is set.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/SceneData.h"
#include "platform/math/Math.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture.h"

namespace Engine {

class Material {
public:
    Material() = default;
    explicit Material(std::string name, Color color = Color::White(),
                      std::string shader = "Standard")
        : name_(std::move(name)), shader_(std::move(shader)), color_(color) {}

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& shader() const { return shader_; }
    const ShaderInfo& shaderInfo() const { return Shader::Find(shader_); }
    int passCount() const { return shaderInfo().passCount; }

    // The main colour (the "_Color" property).
    const Color& color() const { return color_; }
    void SetColor(const Color& color) { color_ = color; }
    // The main texture (the "_MainTex" property); none draws white.
    const std::shared_ptr<Texture>& mainTexture() const {
        return GetTexture(ShaderProperty::MainTex());
    }
    void SetMainTexture(std::shared_ptr<Texture> texture) {
        SetTexture(ShaderProperty::MainTex(), std::move(texture));
    }

    // Render queue: the shader's (`renderQueue` -1) or the one set.
    int renderQueue() const;
    void SetRenderQueue(int queue) { renderQueue_ = queue; }
    bool IsTransparent() const { return renderQueue() >= RenderQueue::TransparentStart; }

    void SetFloat(std::string_view property, float value);
    void SetFloat(int id, float value);
    // 0 for a property that was never set.
    float GetFloat(std::string_view property) const;
    float GetFloat(int id) const;
    void SetColor(std::string_view property, const Color& value);
    void SetColor(int id, const Color& value);
    Color GetColor(std::string_view property) const;  // black for an unset property
    Color GetColor(int id) const;
    void SetVector(std::string_view property, const Vector4& value);
    void SetVector(int id, const Vector4& value);
    Vector4 GetVector(std::string_view property) const;  // zero for an unset property
    Vector4 GetVector(int id) const;
    void SetTexture(std::string_view property, std::shared_ptr<Texture> texture);
    void SetTexture(int id, std::shared_ptr<Texture> texture);
    // None for an unset property.
    const std::shared_ptr<Texture>& GetTexture(std::string_view property) const;
    const std::shared_ptr<Texture>& GetTexture(int id) const;
    // A property that was set (of any kind); "_Color" always exists.
    bool HasProperty(std::string_view property) const;
    bool HasProperty(int id) const;

    enum class PropertyKind { Float, Color, Vector, Texture };
    struct Property {
        int id = 0;
        PropertyKind kind = PropertyKind::Float;
        Vector4 value{0.0f};  // a float in x; a colour as r, g, b, a
        std::shared_ptr<Texture> texture;
    };
    // Every property set, in the order first set (the main colour is not among them).
    const std::vector<Property>& properties() const { return properties_; }

private:
    Property* Find(int id, PropertyKind kind);
    const Property* Find(int id, PropertyKind kind) const;
    Property& Put(int id, PropertyKind kind);

    std::string name_ = "Default-Material";
    std::string shader_ = "Standard";
    Color color_ = Color::White();
    int renderQueue_ = -1;
    std::vector<Property> properties_;
};

// How a material is written in scene data:
//   {"name": "Floor", "color": [r, g, b, a], "shader": "Unlit", "mainTexture": "floor.png",
//    "floats": {"_BlurSize": 0.01}, "colors": {"_TintColor": [r, g, b, a]},
//    "renderQueue": 3000}
// "mainTexture" names an image under the scene folder's assets/ (see RenderAssets.h).
struct MaterialData {
    std::string name = "Default-Material";
    std::string shader = "Standard";
    Color color = Color::White();
    std::string mainTexture;
    std::vector<std::pair<std::string, float>> floats;
    std::vector<std::pair<std::string, Color>> colors;
    int renderQueue = -1;

    // A material with these values (textures are loaded from the assets).
    std::shared_ptr<Material> Make() const;
};

template <>
struct FieldCodec<MaterialData> {
    static void Read(const FieldValue& j, MaterialData& out, LoadContext& ctx);
};

// A material field of a component: an object as above, or a string naming a material
// asset (assets/materials/<name>.json under the scene folder), shared by every field that
// names it in the same runtime; null for none.
template <>
struct FieldCodec<std::shared_ptr<Material>> {
    static void Read(const FieldValue& j, std::shared_ptr<Material>& out, LoadContext& ctx);
};

}  // namespace Engine
