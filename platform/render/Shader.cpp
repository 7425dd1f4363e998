/*
 * Keeps two process-wide lookups behind static functions: property names to small ids and back,
 * and shader names to their descriptions. Each table is built on first use and entries are only
 * added, so a reference returned from here stays valid until the process shuts down its statics.
 * No lock is taken, so calls that may add a name must not overlap.
 */
#include "platform/render/Shader.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <map>
#include <set>
#include <vector>

#include "platform/core/Log.h"

namespace Engine {
namespace {

// The two members mirror each other: `ids[name]` is the index of that name in `names`. One entry
// is there from the start, so real names begin at index 1 and 0 stays free for the empty name.
struct PropertyTable {
    std::map<std::string, int, std::less<>> ids;
    std::deque<std::string> names{""};  // index = id; deque keeps references stable
};

PropertyTable& Properties() {
    static PropertyTable table;
    return table;
}

// "Standard" must stay first, because Find copies the front entry for unknown names. The values
// are positional and follow the member order of ShaderInfo.
std::vector<ShaderInfo> MakeKnown() {
    using L = ShaderLighting;
    using B = ShaderBlend;
    using K = ShaderKind;
    namespace Q = RenderQueue;
    return {
        {"Standard", K::Surface, L::Lit, B::Opaque, Q::Geometry, 1, true},
        {"Standard/Transparent", K::Surface, L::Lit, B::Alpha, Q::Transparent, 1, true},
        {"Transparent", K::Surface, L::Lit, B::Alpha, Q::Transparent, 1, true},
        {"Unlit", K::Surface, L::Unlit, B::Opaque, Q::Geometry, 1, true},
        {"Unlit/Color", K::Surface, L::Unlit, B::Opaque, Q::Geometry, 1, true},
        {"Unlit/Texture", K::Surface, L::Unlit, B::Opaque, Q::Geometry, 1, true},
        {"Unlit/Transparent", K::Surface, L::Unlit, B::Alpha, Q::Transparent, 1, true},
        {"Skybox/Panoramic", K::Sky, L::Unlit, B::Opaque, Q::Background, 1, true},
        {"Hidden/Blur", K::Blur, L::Unlit, B::Opaque, Q::Overlay, 2, true},
        {"Line", K::Line, L::Unlit, B::Alpha, Q::Transparent, 1, true},
        {"Projector/Shadow", K::ProjectorShadow, L::Unlit, B::Multiply, Q::AlphaTest, 1, true},
        {"UI/Default", K::Ui, L::Unlit, B::Alpha, Q::Overlay, 1, true},
    };
}

}  // namespace

int Shader::PropertyToID(std::string_view name) {
    if (name.empty()) return 0;
    PropertyTable& t = Properties();
    auto it = t.ids.find(name);
    if (it != t.ids.end()) return it->second;
    // Taken before the append, so it equals the index the new name gets: with only the initial
    // entry the size is 1, the first name gets id 1 and the next new one 2.
    const int id = static_cast<int>(t.names.size());
    t.names.emplace_back(name);
    t.ids.emplace(std::string(name), id);
    return id;
}

const std::string& Shader::PropertyName(int id) {
    PropertyTable& t = Properties();
    // Negative and too large ids share the entry of id 0 instead of failing.
    if (id < 0 || static_cast<std::size_t>(id) >= t.names.size()) return t.names.front();
    return t.names[static_cast<std::size_t>(id)];
}

// The match is exact, including case: "unlit" is not "Unlit" and comes back as a lit, opaque copy
// of "Standard" that carries the asked name and `known` false. Map nodes do not move, so later
// unknown names leave earlier references intact.
const ShaderInfo& Shader::Find(std::string_view name) {
    static const std::vector<ShaderInfo> known = MakeKnown();
    for (const ShaderInfo& s : known) {
        if (s.name == name) return s;
    }
    // Unknown names draw as "Standard"; each is described (and reported) once.
    static std::map<std::string, ShaderInfo, std::less<>> unknown;
    auto it = unknown.find(name);
    if (it == unknown.end()) {
        ShaderInfo info = known.front();
        info.name = std::string(name);
        info.known = false;
        it = unknown.emplace(std::string(name), std::move(info)).first;
        Log::Warning("Unknown shader '" + std::string(name) + "', drawing it as Standard");
    }
    return it->second;
}

namespace ShaderProperty {
// The static saves the name lookup on later calls. The number depends on which names were
// registered before it, so it must not be stored across runs.
int Color() {
    static const int id = Shader::PropertyToID("_Color");
    return id;
}
int MainTex() {
    static const int id = Shader::PropertyToID("_MainTex");
    return id;
}
int BlurSize() {
    static const int id = Shader::PropertyToID("_BlurSize");
    return id;
}
int WorldData() {
    static const int id = Shader::PropertyToID("_WorldData");
    return id;
}
int ShadowTex() {
    static const int id = Shader::PropertyToID("_ShadowTex");
    return id;
}
}  // namespace ShaderProperty

}  // namespace Engine
