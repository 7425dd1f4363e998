// The sample item prefabs in scenes/: each loads with the project's layers and works as
// its kind in the editor stack.
#include <cstdlib>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <span>
#include "ItemTestUtil.h"
#include "ar_items/ARItemBuilder.h"
#include "ar_items/ARItemPoiDefault.h"
#include "ar_items/ARItemRiroza.h"
#include "ar_items/ARItemRurodur.h"
#include "ar_items/InteractionPoint.h"
#include "ar_session/ARDebugSessionController.h"
#include "ar_session/ClipPlaneOptimizer.h"

#include "platform/core/Files.h"
#include "platform/engine/Lookup.h"
#include "platform/render/Camera.h"
#include "platform/render/ImageDecode.h"
#include "platform/render/Mesh.h"
#include "platform/render/Projector.h"

using namespace Engine;
using namespace AugmentedReality::Items;

namespace {

// Adds to the base fixture what a prefab from the project needs: its settings, its scene folder, a
// camera and a session. The tests load through Load() and not through the base's LoadScene(),
// which points the scene folder at a scratch folder and replaces the loaded scenes, the camera's
// included.
class ItemPrefabsTest : public ItemTest::ItemFixture {
protected:
    static std::filesystem::path SourceDir() {
        // Without the variable the paths are relative, so the test then has to run from the source
        // root.
        const char* source = std::getenv("VOSPERA_SOURCE_DIR");
        return source != nullptr ? source : ".";
    }
    ItemPrefabsTest() {
        const std::filesystem::path scenes = SourceDir() / "scenes";
        // Runs after the base constructor, which has named layers 4, 8, 9 and 10 by hand, and
        // before any prefab is loaded.
        runtime.LoadProjectSettings(scenes / "project.json");
        runtime.scenes().SetSceneFolder(scenes);
        // The AR camera above the item's place, looking down at it.
        SceneObject* eye = SceneObject::Create("ARCamera");
        // 1.2 up and 0.9 back is 1.5 from the origin, looking down at about 53 degrees.
        // PointsOfInterestItem repeats this position as the start of its ray, so change both
        // together.
        eye->transform().SetPosition({0.0f, 1.2f, -0.9f});
        eye->transform().LookAt(Vector3(0.0f));
        auto* camera = eye->AddComponent<Camera>();
        eye->AddComponent<CameraHelper::ClipPlaneOptimizer>();
        SceneObject::Create("Session")
            ->AddComponent<AugmentedReality::ARDebugSessionController>()
            ->debugCamera = camera;
    }
    // Uses EXPECT and returns null on failure, because gtest's ASSERT macros can't be used in a
    // function that returns a value; callers assert the result. The search covers the whole
    // runtime and not just the new scene, so it suits tests that load a single item.
    template <class T>
    T* Load(const char* name) {
        Scene* scene = runtime.scenes().LoadSceneAdditive(name);
        EXPECT_NE(scene, nullptr) << name;
        if (scene == nullptr) return nullptr;
        T* item = FindObjectOfType<T>();
        EXPECT_NE(item, nullptr) << name;
        return item;
    }
    // The first frame, the preview, and the full show.
    void Place(ARItem* item) {
        // Set before the first frame, so that the item starts with the one scale 1 whatever list
        // the prefab brings.
        item->scales = {1.0f};
        runtime.Step();
        item->ShowIndicator();
        // Five frames of 0.05 s for the preview, then twelve for the full show. What a test checks
        // after Place() is the state at the end of these frames.
        Seconds(0.25);
        item->ShowFullObject();
        Seconds(0.6);
    }
    // The asserts guard the dereferences that follow them, but a failing one leaves only this
    // helper: the calling test goes on.
    static void ExpectFullLook(ARItemDefault* item) {
        EXPECT_FALSE(item->IsIndicator());
        ASSERT_NE(item->ItemFloorRenderer(), nullptr);
        EXPECT_TRUE(item->ItemFloorRenderer()->enabled());
        ASSERT_FALSE(item->ShadowProjectorControllers().empty());
        EXPECT_TRUE(item->ShadowProjectorControllers().front()->sceneObject()->activeSelf());
        ASSERT_NE(item->IndicatorCanvasGroup(), nullptr);
    }
};

TEST_F(ItemPrefabsTest, DefaultItem) {
    // Opened before the load, so that warnings from loading count as well as those from placing.
    Log::ScopedCapture log;
    auto* item = Load<ARItemDefault>("Item_Default");
    ASSERT_NE(item, nullptr);
    Place(item);
    ExpectFullLook(item);
    EXPECT_FALSE(log->Contains(LogLevel::Warning, "ARItem"));
}

TEST_F(ItemPrefabsTest, BuildingStagesItem) {
    auto* item = Load<ARItemRurodur>("Item_Rurodur");
    ASSERT_NE(item, nullptr);
    Place(item);
    ExpectFullLook(item);
    // Three stages are needed because the switch below goes to index 2.
    EXPECT_GE(item->BuildingCount(), 3);
    EXPECT_EQ(item->CurrentBuildingTitleKey(), "morvel_church_5jh");
    item->SetBuilding(2, false);
    // Six frames, after which the new stage must have reached full size and the first one must
    // have shrunk to zero.
    Seconds(0.3);
    EXPECT_EQ(item->ground->sharedMaterial()->name(), "GroundStage2");
    EXPECT_FLOAT_EQ(item->buildingAnchors[2]->LocalScale().x, 1.0f);
    EXPECT_FLOAT_EQ(item->buildingAnchors[0]->LocalScale().x, 0.0f);
}

TEST_F(ItemPrefabsTest, BrickBuilderItem) {
    auto* item = Load<ARItemBuilder>("Item_Builder");
    ASSERT_NE(item, nullptr);
    EXPECT_GE(item->buildPrefabs.size(), 3u);
    // Steeply down at the plate, so that the aim meets the top of a placed brick.
    Transform* eye = &FindObjectOfType<Camera>()->transform();
    // Moved before Place(), so that the item is aimed at from here from its first frame. The view
    // is now about 80 degrees down, against 53 from the fixture's position.
    eye->SetPosition({0.0f, 1.2f, -0.2f});
    eye->LookAt(Vector3(0.0f));
    Place(item);
    ExpectFullLook(item);
    Seconds(0.5);
    ASSERT_TRUE(item->CanPlaceObject());
    Transform* brick = item->TemporaryBrick();
    ASSERT_NE(brick, nullptr);
    // The reference turns false once the object is destroyed. The raw brick pointer can't tell
    // that, and must not be used after DeleteBrick().
    const Ref<SceneObject> placed(brick->sceneObject());
    item->PlaceBrick();
    Seconds(0.5);
    // Placing turns the temporary brick into the placed one and a new temporary brick takes over
    // the aim, so both heights can be compared here.
    ASSERT_NE(item->TemporaryBrick(), nullptr);
    EXPECT_GT(item->TemporaryBrick()->Position().y, brick->Position().y + 0.05f);  // on the brick
    item->SwitchMode();
    // The aim is evaluated again in a frame after the switch, before deletion is asked for.
    runtime.Step();
    EXPECT_TRUE(item->CanDeleteObject());
    item->DeleteBrick();
    Seconds(0.3);
    EXPECT_FALSE(placed);  // the aimed brick was the placed one
}

TEST_F(ItemPrefabsTest, FloodItem) {
    auto* item = Load<ARItemRiroza>("Item_Riroza");
    ASSERT_NE(item, nullptr);
    SkinnedMeshRenderer* water = item->_waterMesh.get();
    ASSERT_NE(water, nullptr);
    ASSERT_NE(water->sharedMesh(), nullptr);
    const int normal = water->sharedMesh()->GetBlendShapeIndex("Normal");
    // A missing shape gives a negative index, which must not reach the weight calls below.
    ASSERT_GE(normal, 0);
    Place(item);
    ExpectFullLook(item);
    EXPECT_FLOAT_EQ(water->GetBlendShapeWeight(normal), 70.0f);
    item->ToggleExperienceStep();
    Seconds(2.0);
    // The weight runs from 70 down to 0 within these 40 frames. The mesh must stay enabled at
    // weight 0, which is a shape of the water and not its absence.
    EXPECT_NEAR(water->GetBlendShapeWeight(normal), 0.0f, 1e-4f);
    EXPECT_TRUE(water->enabled());
    EXPECT_FLOAT_EQ(item->_yourPositionJumpAnchor->Parent()->LocalScale().x, 1.0f);
}

TEST_F(ItemPrefabsTest, PointsOfInterestItem) {
    auto* item = Load<ARItemPoiDefault>("Item_Poi");
    ASSERT_NE(item, nullptr);
    ASSERT_GE(item->pois.size(), 3u);
    EXPECT_FLOAT_EQ(item->raycastOffset, 0.05f);
    Place(item);
    ExpectFullLook(item);
    for (const auto& ref : item->pois) {
        auto* p = dynamic_cast<AugmentedReality::Poi::InteractionPoint*>(ref.get());
        ASSERT_NE(p, nullptr);
        EXPECT_FALSE(p->titleTextKey.empty());
        // A point may take its image from either source in this check; the loop below is stricter
        // and wants a bundled file for each.
        EXPECT_TRUE(!p->imageUrl.empty() || p->imageOverride);
        EXPECT_TRUE(p->lineRenderer);
        EXPECT_TRUE(p->enabled());
    }
    // The panoramas are the bundled web application's files (named relative to it), each
    // its own and an equirectangular image.
    std::set<std::string> urls;
    for (const auto& ref : item->pois) {
        auto* p = dynamic_cast<AugmentedReality::Poi::InteractionPoint*>(ref.get());
        ASSERT_NE(p, nullptr);
        SCOPED_TRACE(p->imageUrl);
        // The insert reports false for a URL that an earlier point has used already.
        EXPECT_TRUE(urls.insert(p->imageUrl).second);
        EXPECT_TRUE(p->imageUrl.starts_with("panoramas/"));
        const std::optional<std::string> bytes =
            Files::ReadAll(SourceDir() / "webapp" / p->imageUrl);
        ASSERT_TRUE(bytes);
        DecodedImage image;
        ASSERT_TRUE(DecodeImage(
            std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()), image));
        // An equirectangular image spans 360 by 180 degrees, hence twice as wide as high; 512 x
        // 256 is the smallest that passes.
        EXPECT_EQ(image.width, 2 * image.height);
        EXPECT_GE(image.height, 256);
    }
    // Aimed at the second point from the camera: that one is picked.
    Transform* target = &item->pois[1]->transform();
    const Vector3 from(0.0f, 1.2f, -0.9f);
    const auto* picked =
        item->RaycastPoi(Ray(from, Math::Normalize(target->Position() - from)), 10.0f);
    // The direction is normalized, so the 10 given above is a distance in world units.
    ASSERT_NE(picked, nullptr);
    EXPECT_EQ(picked, item->pois[1].get());
}

// Every item's drop shadow falls along the AR flow's sun, slanting enough to show beside
// the item, and the projector's reach holds the item's whole floor (the controller ends it
// 1.05 x its height along the view), with every caster's shadow inside its footprint.
TEST_F(ItemPrefabsTest, EveryItemsShadowFallsAlongTheSunOntoItsFloor) {
    std::ifstream in(SourceDir() / "scenes" / "ArFlow.json");
    // The flow is read as plain JSON and not loaded as a scene; a file that is absent or malformed
    // makes the parse throw, which fails the test.
    const nlohmann::json flow = nlohmann::json::parse(in);
    const auto& r = flow["templates"]["Sun"]["rotation"];
    const Vector3 sun = Math::Rotate(
        Math::Euler(r[0].get<float>(), r[1].get<float>(), r[2].get<float>()), Vector3(0, 0, 1));
    const int casterLayer = NameToLayer("ShadowCaster");
    for (const char* name :
         {"Item_Default", "Item_Rurodur", "Item_Builder", "Item_Riroza", "Item_Poi"}) {
        SCOPED_TRACE(name);
        Scene* scene = runtime.scenes().LoadSceneAdditive(name);
        ASSERT_NE(scene, nullptr);
        ASSERT_EQ(scene->GetRootObjects().size(), 1u);
        // Taken from this scene's only root, since the items of earlier rounds are still loaded,
        // though inactive, and a search by type could meet them.
        auto* item = scene->GetRootObjects().front()->GetComponent<ARItemDefault>();
        ASSERT_NE(item, nullptr);
        Place(item);
        ASSERT_EQ(item->ShadowProjectorControllers().size(), 1u);
        auto* projector =
            item->ShadowProjectorControllers().front()->GetComponent<Engine::Projector>();
        ASSERT_NE(projector, nullptr);
        const Vector3 along = projector->transform().Forward();
        // Both are unit vectors: 0.9999 allows a deviation of about 0.8 degrees. The next check
        // takes the horizontal part, where more than 0.5 means over 30 degrees off the vertical.
        EXPECT_GT(glm::dot(along, sun), 0.9999f) << "the shadow does not fall along the sun";
        EXPECT_GT(std::hypot(along.x, along.z), 0.5f) << "the shadow falls straight down";
        const Matrix4x4 toClip =
            projector->projectionMatrix() * projector->worldToProjectorMatrix();
        // Projects a point into the projector's clip space, where after the division by w the
        // volume spans -1 to 1 on each axis. Without depthToo only the footprint across the view
        // counts, which is how the casters are tested.
        auto inReach = [&](const Vector3& world, bool depthToo) {
            const Vector4 c = toClip * Vector4(world, 1.0f);
            const Vector3 p = Vector3(c) / c.w;
            return std::abs(p.x) <= 1.0f && std::abs(p.y) <= 1.0f &&
                   (!depthToo || std::abs(p.z) <= 1.0f);
        };
        // The corners of a mesh renderer's mesh, in the world.
        auto corners = [](const MeshRenderer& m) {
            std::vector<Vector3> out;
            if (m.drawnMesh() == nullptr) return out;
            const Bounds b = m.drawnMesh()->bounds();
            const Matrix4x4 toWorld = m.transform().LocalToWorldMatrix();
            // The three bits of i choose min or max per axis: i = 5 gives max x, min y, max z.
            // Each corner is transformed by itself, so a rotated mesh is measured correctly.
            for (int i = 0; i < 8; ++i) {
                const Vector3 local{i & 1 ? b.max().x : b.min().x, i & 2 ? b.max().y : b.min().y,
                                    i & 4 ? b.max().z : b.min().z};
                out.push_back(Vector3(toWorld * Vector4(local, 1.0f)));
            }
            return out;
        };
        ASSERT_NE(item->ItemFloorRenderer(), nullptr);
        const std::vector<Vector3> floorCorners = corners(*item->ItemFloorRenderer());
        // A renderer without a mesh gives no corners, and the loop below would then pass without
        // testing anything.
        ASSERT_EQ(floorCorners.size(), 8u);
        for (const Vector3& c : floorCorners)
            EXPECT_TRUE(inReach(c, true)) << "floor corner " << c.x << " " << c.y << " " << c.z;
        int casters = 0;
        for (MeshRenderer* caster : item->sceneObject()->GetComponentsInChildren<MeshRenderer>()) {
            if (caster->sceneObject()->layer() != casterLayer) continue;
            ++casters;
            for (const Vector3& c : corners(*caster))
                EXPECT_TRUE(inReach(c, false)) << caster->sceneObject()->name();
        }
        // Fails an item with nothing on the caster layer, for which the loop above would have
        // checked nothing.
        EXPECT_GT(casters, 0);
        item->sceneObject()->SetActive(false);  // out of the next item's way
    }
}

}  // namespace
