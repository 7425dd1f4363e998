#include "platform/render/Material.h"

namespace Engine {
namespace {
template <class M, class V>
V Get(const M& map, std::string_view key, V fallback) {
    auto it = map.find(key);
    return it == map.end() ? fallback : it->second;
}
}  // namespace

void Material::SetFloat(std::string_view property, float value) {
    floats_.insert_or_assign(std::string(property), value);
}
float Material::GetFloat(std::string_view property) const {
    return Get(floats_, property, 0.0f);
}

void Material::SetColor(std::string_view property, const Color& value) {
    if (property == "_Color") {
        color_ = value;
        return;
    }
    colors_.insert_or_assign(std::string(property), value);
}
Color Material::GetColor(std::string_view property) const {
    if (property == "_Color") return color_;
    return Get(colors_, property, Color::Black());
}

void Material::SetVector(std::string_view property, const Vector4& value) {
    vectors_.insert_or_assign(std::string(property), value);
}
Vector4 Material::GetVector(std::string_view property) const {
    return Get(vectors_, property, Vector4(0.0f));
}

bool Material::HasProperty(std::string_view property) const {
    return property == "_Color" || floats_.contains(property) || colors_.contains(property) ||
           vectors_.contains(property);
}

}  // namespace Engine
