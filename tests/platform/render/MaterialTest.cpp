/*
 * Exercises materials, the renderer that holds them and the loaders that fill both from scene
 * data. The first three tests work on Material and Shader alone; the others run in a fixture that
 * gives each test its own Runtime with an active scene. Tests that load data write a scene folder
 * first, hand it to the scene manager and then call LoadScene, which finds materials, textures and
 * models in the folder's assets subfolder. Results are read back through MeshRenderer, whose slots
 * show whether a material is shared or a copy.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/PngEncode.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/Renderer.h"
#include "tests/support/TestFolder.h"

using namespace Engine;

namespace {

TEST(MaterialTest, PropertyIdsAreStableAndNamed) {
    const int blur = Shader::PropertyToID("_BlurSize");
    EXPECT_EQ(Shader::PropertyToID("_BlurSize"), blur);
    EXPECT_NE(Shader::PropertyToID("_WorldData"), blur);
    EXPECT_EQ(Shader::PropertyName(blur), "_BlurSize");
    EXPECT_EQ(Shader::PropertyToID(""), 0);
    EXPECT_EQ(ShaderProperty::BlurSize(), blur);
}

TEST(MaterialTest, PropertiesByNameAndIdAreTheSame) {
    Material m("M");
    const int blur = Shader::PropertyToID("_BlurSize");
    // Written by id and read back by name, so both routes must end at the same stored value.
    m.SetFloat(blur, 0.05f);
    EXPECT_FLOAT_EQ(m.GetFloat("_BlurSize"), 0.05f);
    EXPECT_TRUE(m.HasProperty("_BlurSize"));
    EXPECT_FALSE(m.HasProperty("_WorldData"));
    EXPECT_TRUE(m.HasProperty("_Color"));  // the main colour always exists

    auto tex = std::make_shared<Texture2D>(4, 4);
    m.SetMainTexture(tex);
    EXPECT_EQ(m.GetTexture("_MainTex"), tex);
    // A texture that was never set reads as null; the lookup is not an error.
    EXPECT_EQ(m.GetTexture("_Other"), nullptr);
    // The same name as another kind is another property: a float does not read a texture.
    EXPECT_FLOAT_EQ(m.GetFloat("_MainTex"), 0.0f);
    // The ShaderProperty id and color() reach the same value, so a colour set through one is seen
    // through the other.
    m.SetColor(ShaderProperty::Color(), Color::Red());
    EXPECT_EQ(m.color(), Color::Red());
}

TEST(MaterialTest, RenderQueueComesFromTheShaderUnlessSet) {
    struct Case {
        const char* shader;
        bool transparent;
        int passes;
    };
    // The pass count and the transparency both follow from the shader name. A name no shader has
    // still gives a usable material: opaque with one pass, the same as Standard.
    for (const Case& c : {Case{"Standard", false, 1}, Case{"Transparent", true, 1},
                          Case{"Unlit/Transparent", true, 1}, Case{"Unlit", false, 1},
                          Case{"Hidden/Blur", true, 2}, Case{"NoSuchShader", false, 1}}) {
        SCOPED_TRACE(c.shader);
        Material m("M", Color::White(), c.shader);
        EXPECT_EQ(m.IsTransparent(), c.transparent);
        EXPECT_EQ(m.passCount(), c.passes);
    }
    Material m("M", Color::White(), "Standard");
    // The queue set on the material wins over the shader's own: Standard is opaque in the table
    // above, yet this material now counts as transparent.
    m.SetRenderQueue(RenderQueue::Transparent);
    EXPECT_TRUE(m.IsTransparent());
    EXPECT_FALSE(Shader::Find("NoSuchShader").known);
}

class RendererMaterialsTest : public ::testing::Test {
protected:
    RendererMaterialsTest() {
        // Scene files name their components by type, such as "MeshRenderer", so the render types
        // are registered before any test body loads a scene. The active scene gives objects made
        // in code a place to live.
        RegisterRenderTypes(runtime.types());
        runtime.scenes().SetActiveScene(runtime.scenes().CreateScene("Main"));
    }
    Runtime runtime{std::make_unique<SteppedClock>(0.02)};
};

TEST_F(RendererMaterialsTest, SharedSlotsAndOwnCopies) {
    auto* r = SceneObject::Create("A")->AddComponent<MeshRenderer>();
    auto red = std::make_shared<Material>("Red", Color::Red());
    auto blue = std::make_shared<Material>("Blue", Color(0, 0, 1, 1));
    // Red fills two slots on purpose: slots 0 and 2 share one material here, but must get two
    // separate copies below.
    r->SetSharedMaterials({red, blue, red});
    ASSERT_EQ(r->materialCount(), 3);
    EXPECT_EQ(r->sharedMaterials()[2], red);

    // Own copies: one per slot, made once, never the shared ones.
    auto own = r->materials();
    ASSERT_EQ(own.size(), 3u);
    EXPECT_NE(own[0], red);
    EXPECT_NE(own[0], own[2]);
    EXPECT_EQ(own[1]->name(), "Blue (Instance)");
    // Asking again returns the same pointers. If each call made new copies, a colour set on an
    // earlier copy would be lost to the renderer.
    EXPECT_EQ(r->materials(), own);
    own[0]->SetColor(Color::Green());
    EXPECT_EQ(red->color(), Color::Red());
    EXPECT_EQ(r->sharedMaterials()[0], own[0]);  // the slots now hold the copies

    // Shared materials set again replace the copies; a new copy is made from them.
    r->SetSharedMaterials({blue});
    EXPECT_EQ(r->materialCount(), 1);
    // Reading material() makes the copy for the single slot, so its address differs from blue
    // while its colour is still blue's.
    EXPECT_NE(&r->material(), blue.get());
    EXPECT_EQ(r->material().color(), blue->color());
}

TEST_F(RendererMaterialsTest, SceneDataGivesMaterialSlotsAndAssets) {
    const auto folder = TestSupport::FreshTestFolder("vospera-materials");
    std::filesystem::create_directories(folder / "assets" / "materials");
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // on disk before the scene is loaded.
    std::ofstream(folder / "assets" / "materials" / "Ghost.json")
        << R"({"shader": "Unlit/Transparent", "color": [1, 1, 1, 0.5], "floats": {"_BlurSize": 0.02}})";
    const std::vector<std::uint8_t> pixel{255, 0, 0, 255};
    const auto png = Png::Encode(1, 1, pixel);
    std::ofstream(folder / "assets" / "red.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // Object A names Ghost as an asset and describes its second material inline; B names only
    // Ghost. Both must therefore end up with the same Ghost object.
    std::ofstream(folder / "M.json") << R"({"objects": [
        {"name": "A", "components": [{"type": "MeshRenderer", "mesh": "cube",
          "materials": ["Ghost", {"name": "Tex", "shader": "Unlit", "mainTexture": "red.png"}]}]},
        {"name": "B", "components": [{"type": "MeshRenderer", "materials": ["Ghost"]}]}]})";
    runtime.scenes().SetSceneFolder(folder);
    // A failed load stops the test here, because the lines below follow pointers into the loaded
    // scene.
    ASSERT_NE(runtime.scenes().LoadScene("M"), nullptr);

    auto roots = runtime.scenes().GetActiveScene()->GetRootObjects();
    auto* a = roots.at(0)->GetComponent<MeshRenderer>();
    auto* b = roots.at(1)->GetComponent<MeshRenderer>();
    ASSERT_EQ(a->materialCount(), 2);
    EXPECT_EQ(a->sharedMaterials()[0], b->sharedMaterial());  // one asset, shared
    EXPECT_EQ(a->sharedMaterial()->name(), "Ghost");
    EXPECT_FLOAT_EQ(a->sharedMaterial()->GetFloat("_BlurSize"), 0.02f);
    EXPECT_TRUE(a->sharedMaterial()->IsTransparent());
    const auto& tex = a->sharedMaterials()[1]->mainTexture();
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->width(), 1);

    // A missing asset fails the load.
    std::ofstream(folder / "Bad.json")
        << R"({"objects": [{"name": "C", "components": [{"type": "MeshRenderer", "materials": ["Nope"]}]}]})";
    EXPECT_EQ(runtime.scenes().LoadScene("Bad"), nullptr);
}

TEST_F(RendererMaterialsTest, AssetNamesStayInTheAssetFolder) {
    const auto folder = TestSupport::FreshTestFolder("vospera-assets");
    runtime.scenes().SetSceneFolder(folder);
    // A relative name is placed under the assets folder. Names that would leave it give an empty
    // path: "a/../../x.png" goes down one folder and up two, ending above assets.
    EXPECT_EQ(RenderAssets::Resolve("a/b.png"), folder / "assets" / "a" / "b.png");
    EXPECT_TRUE(RenderAssets::Resolve("../secret.png").empty());
    EXPECT_TRUE(RenderAssets::Resolve("a/../../x.png").empty());
    EXPECT_TRUE(RenderAssets::Resolve("/etc/passwd").empty());
    EXPECT_EQ(RenderAssets::LoadTexture("../x.png"), nullptr);
    // A built-in mesh by name is loaded once and shared.
    EXPECT_EQ(RenderAssets::LoadMesh("cube"), RenderAssets::LoadMesh("cube"));
}

// A malformed model file costs its mesh, not the scene: the renderer draws nothing and the
// log says which file and what is wrong with it.
TEST_F(RendererMaterialsTest, ASceneWithABadModelLoadsWithoutThatMesh) {
    // The model's accessor asks for 3 elements of 12 bytes, 36 in all, while its buffer holds 4.
    // The box beside it is sound and shows that the rest of the scene still loads.
    const auto folder = TestSupport::FreshTestFolder("vospera-bad-model");
    std::filesystem::create_directories(folder / "assets" / "models");
    std::ofstream(folder / "assets" / "models" / "bad.gltf") << R"({"asset": {"version": "2.0"},
        "buffers": [{"byteLength": 4, "uri": "data:application/octet-stream;base64,AAAAAA=="}],
        "bufferViews": [{"buffer": 0, "byteLength": 4}],
        "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3"}],
        "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}]})";
    std::ofstream(folder / "S.json") << R"({"objects": [
        {"name": "Model", "components": [{"type": "MeshRenderer", "mesh": "models/bad.gltf"}]},
        {"name": "Box", "components": [{"type": "MeshRenderer", "mesh": "cube"}]}]})";
    runtime.scenes().SetSceneFolder(folder);
    // The capture must exist before LoadScene, since the warning is logged during the load.
    Log::ScopedCapture log;
    ASSERT_NE(runtime.scenes().LoadScene("S"), nullptr);
    auto roots = runtime.scenes().GetActiveScene()->GetRootObjects();
    EXPECT_EQ(roots.at(0)->GetComponent<MeshRenderer>()->drawnMesh(), nullptr);
    EXPECT_NE(roots.at(1)->GetComponent<MeshRenderer>()->drawnMesh(), nullptr);
    // The mesh in the file has no name, which is why the message shows empty quotes.
    EXPECT_TRUE(log->Contains(
        LogLevel::Warning, (folder / "assets" / "models" / "bad.gltf").string() +
                               ": primitive 0 of mesh '', POSITION: accessor 0 reads 3 elements"));
}

TEST_F(RendererMaterialsTest, MeshFilterGivesTheMeshAndItsBounds) {
    SceneObject* o = SceneObject::Create("Line");
    auto* filter = o->AddComponent<MeshFilter>();
    auto* r = o->AddComponent<MeshRenderer>();
    auto mesh = std::make_shared<Mesh>();
    // The corners (0,0,0) and (4,2,0) have their centre at (2,1,0). Replacing the positions moves
    // it to (1,1,1) without touching the filter or the renderer again, so the bounds cannot be a
    // copy taken when the mesh was assigned.
    mesh->SetVertices(std::vector<Vector3>{{0, 0, 0}, {4, 2, 0}});
    filter->SetSharedMesh(mesh);
    EXPECT_EQ(r->drawnMesh(), mesh);
    EXPECT_EQ(r->localBounds().center, Vector3(2, 1, 0));
    mesh->SetVertices(std::vector<Vector3>{{0, 0, 0}, {2, 2, 2}});
    EXPECT_EQ(r->localBounds().center, Vector3(1, 1, 1));  // follows the mesh
}

}  // namespace
