/*
 * Stores a material's properties in one flat list searched by id and kind, and builds materials
 * from scene data. The overloads taking a name turn it into an id and call the id versions, which
 * go through Find() to read and Put() to write. The main colour is kept outside the list in its
 * own member. When loading, the codec of a material pointer takes null, an asset name or an
 * object; an object is first read into MaterialData, whose Make() then creates the material.
 */
#include "platform/render/Material.h"

#include "platform/render/RenderAssets.h"

namespace Engine {
namespace {
// GetTexture returns a reference, so an unset property needs an empty pointer that outlives the
// call.
const std::shared_ptr<Texture>& NoTexture() {
    static const std::shared_ptr<Texture> none;
    return none;
}
Vector4 FromColor(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}
}  // namespace

int Material::renderQueue() const {
    // A negative value means none set, so SetRenderQueue(-1) goes back to the shader's queue.
    return renderQueue_ >= 0 ? renderQueue_ : shaderInfo().renderQueue;
}

// The kind is part of the key: a float and a vector set under the same id are two entries, and
// setting one leaves the other as it was.
Material::Property* Material::Find(int id, PropertyKind kind) {
    for (Property& p : properties_) {
        if (p.id == id && p.kind == kind) return &p;
    }
    return nullptr;
}

const Material::Property* Material::Find(int id, PropertyKind kind) const {
    for (const Property& p : properties_) {
        if (p.id == id && p.kind == kind) return &p;
    }
    return nullptr;
}

// Finds the entry or appends a zeroed one, so setting a property twice keeps its first place in
// the list. Use the returned reference at once: a later append can move the vector's storage and
// leave it dangling.
Material::Property& Material::Put(int id, PropertyKind kind) {
    if (Property* p = Find(id, kind)) return *p;
    properties_.push_back({id, kind, Vector4(0.0f), nullptr});
    return properties_.back();
}

void Material::SetFloat(int id, float value) {
    Put(id, PropertyKind::Float).value = Vector4(value, 0.0f, 0.0f, 0.0f);
}
void Material::SetFloat(std::string_view property, float value) {
    SetFloat(Shader::PropertyToID(property), value);
}
float Material::GetFloat(int id) const {
    const Property* p = Find(id, PropertyKind::Float);
    return p ? p->value.x : 0.0f;
}
float Material::GetFloat(std::string_view property) const {
    return GetFloat(Shader::PropertyToID(property));
}

void Material::SetColor(int id, const Color& value) {
    // Sending this id to `color_` keeps one copy of the main colour, whether it is set by id, by
    // name or through SetColor(color).
    if (id == ShaderProperty::Color()) {
        color_ = value;
        return;
    }
    Put(id, PropertyKind::Color).value = FromColor(value);
}
void Material::SetColor(std::string_view property, const Color& value) {
    SetColor(Shader::PropertyToID(property), value);
}
Color Material::GetColor(int id) const {
    if (id == ShaderProperty::Color()) return color_;
    const Property* p = Find(id, PropertyKind::Color);
    return p ? Color(p->value.x, p->value.y, p->value.z, p->value.w) : Color::Black();
}
Color Material::GetColor(std::string_view property) const {
    return GetColor(Shader::PropertyToID(property));
}

void Material::SetVector(int id, const Vector4& value) {
    Put(id, PropertyKind::Vector).value = value;
}
void Material::SetVector(std::string_view property, const Vector4& value) {
    SetVector(Shader::PropertyToID(property), value);
}
Vector4 Material::GetVector(int id) const {
    const Property* p = Find(id, PropertyKind::Vector);
    return p ? p->value : Vector4(0.0f);
}
Vector4 Material::GetVector(std::string_view property) const {
    return GetVector(Shader::PropertyToID(property));
}

void Material::SetTexture(int id, std::shared_ptr<Texture> texture) {
    // A null texture still leaves an entry, so HasProperty() is then true while GetTexture() gives
    // none.
    Put(id, PropertyKind::Texture).texture = std::move(texture);
}
void Material::SetTexture(std::string_view property, std::shared_ptr<Texture> texture) {
    SetTexture(Shader::PropertyToID(property), std::move(texture));
}
const std::shared_ptr<Texture>& Material::GetTexture(int id) const {
    const Property* p = Find(id, PropertyKind::Texture);
    // When found, the reference points into the property list, so copy the pointer before setting
    // further properties.
    return p ? p->texture : NoTexture();
}
const std::shared_ptr<Texture>& Material::GetTexture(std::string_view property) const {
    return GetTexture(Shader::PropertyToID(property));
}

bool Material::HasProperty(int id) const {
    if (id == ShaderProperty::Color()) return true;
    // The kind is ignored here: after SetFloat on an id this is true, though GetColor on the same
    // id still gives black.
    for (const Property& p : properties_) {
        if (p.id == id) return true;
    }
    return false;
}
bool Material::HasProperty(std::string_view property) const {
    return HasProperty(Shader::PropertyToID(property));
}

// ---- scene data ---------------------------------------------------------------------------

std::shared_ptr<Material> MaterialData::Make() const {
    auto m = std::make_shared<Material>(name, color, shader);
    if (!mainTexture.empty()) m->SetMainTexture(RenderAssets::LoadTexture(mainTexture));
    for (const auto& [property, value] : floats) m->SetFloat(property, value);
    // Applied after the constructor has set `color`, so a "_Color" entry here replaces it. When a
    // property is listed twice, the later value wins.
    for (const auto& [property, value] : colors) m->SetColor(property, value);
    if (renderQueue >= 0) m->SetRenderQueue(renderQueue);
    return m;
}

// Keys absent from the object leave the members of `out` as they were, so a fresh MaterialData
// keeps its defaults. An unknown key is reported, which catches misspelt fields.
void FieldCodec<MaterialData>::Read(const FieldValue& j, MaterialData& out, LoadContext& ctx) {
    if (!j.isObject()) ctx.Fail("expected a material object, got " + j.Dump());
    j.ForEachMember([&](std::string_view key, const FieldValue& value) {
        if (key == "name") {
            FieldCodec<std::string>::Read(value, out.name, ctx);
        } else if (key == "shader") {
            FieldCodec<std::string>::Read(value, out.shader, ctx);
        } else if (key == "color") {
            FieldCodec<Color>::Read(value, out.color, ctx);
        } else if (key == "mainTexture") {
            FieldCodec<std::string>::Read(value, out.mainTexture, ctx);
            // Loaded here to report a missing image while the context is at hand; Make() has none
            // to report to and loads by name again.
            if (!out.mainTexture.empty() && !RenderAssets::LoadTexture(out.mainTexture))
                ctx.Fail("no image '" + out.mainTexture + "' in the assets");
        } else if (key == "renderQueue") {
            FieldCodec<int>::Read(value, out.renderQueue, ctx);
        } else if (key == "floats" || key == "colors") {
            if (!value.isObject())
                ctx.Fail("expected an object of properties in " + std::string(key));
            // One loop serves both objects; the outer `key` picks whether a member is read as a
            // number or as a colour.
            value.ForEachMember([&](std::string_view property, const FieldValue& v) {
                if (key == "floats") {
                    float f = 0.0f;
                    FieldCodec<float>::Read(v, f, ctx);
                    out.floats.emplace_back(std::string(property), f);
                } else {
                    Color c;
                    FieldCodec<Color>::Read(v, c, ctx);
                    out.colors.emplace_back(std::string(property), c);
                }
            });
        } else {
            ctx.Fail("unknown material field '" + std::string(key) + "'");
        }
    });
}

void FieldCodec<std::shared_ptr<Material>>::Read(const FieldValue& j,
                                                 std::shared_ptr<Material>& out, LoadContext& ctx) {
    // An explicit null clears a material the field already held.
    if (j.isNull()) {
        out.reset();
        return;
    }
    if (j.isString()) {
        const std::string name = j.AsString();
        out = RenderAssets::LoadMaterial(name);
        if (!out) ctx.Fail("no material asset '" + name + "'");
        return;
    }
    MaterialData data;
    FieldCodec<MaterialData>::Read(j, data, ctx);
    // An object written in place makes a new material on each read, so two fields with identical
    // objects do not share one, unlike two fields naming the same asset.
    out = data.Make();
}

}  // namespace Engine
