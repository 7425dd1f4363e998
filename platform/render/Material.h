#pragma once
// A material: a shader name, a main colour and named shader properties (floats,
// colours, vectors). Renderers share materials through shared pointers; a renderer's
// own copy is made on first request (Renderer::material()).
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/SceneData.h"
#include "platform/math/Math.h"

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
    void SetShader(std::string shader) { shader_ = std::move(shader); }

    // The main colour (the "_Color" property).
    const Color& color() const { return color_; }
    void SetColor(const Color& color) { color_ = color; }

    void SetFloat(std::string_view property, float value);
    // 0 for a property that was never set.
    float GetFloat(std::string_view property) const;
    void SetColor(std::string_view property, const Color& value);
    Color GetColor(std::string_view property) const;  // black for an unset property
    void SetVector(std::string_view property, const Vector4& value);
    Vector4 GetVector(std::string_view property) const;  // zero for an unset property
    bool HasProperty(std::string_view property) const;

private:
    std::string name_ = "Default-Material";
    std::string shader_ = "Standard";
    Color color_ = Color::White();
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, Vector4, std::less<>> vectors_;
};

// How a renderer's material is written in scene data: {"name": "Floor", "color": [r, g, b, a],
// "shader": "Unlit"}.
struct MaterialData {
    std::string name = "Default-Material";
    std::string shader = "Standard";
    Color color = Color::White();
    static void DeclareFields(FieldSet<MaterialData>& f) {
        f("name", &MaterialData::name)("shader", &MaterialData::shader)("color",
                                                                        &MaterialData::color);
    }
};

}  // namespace Engine
