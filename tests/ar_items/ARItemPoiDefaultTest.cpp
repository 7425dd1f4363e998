#include <cmath>

#include "ItemTestUtil.h"
#include "ar_items/ARItemPoiDefault.h"
#include "ar_items/InteractionPoint.h"

using namespace Engine;
using AugmentedReality::Items::ARItemPoiDefault;
using AugmentedReality::Poi::BasePoi;
using AugmentedReality::Poi::InteractionPoint;

namespace {

constexpr int kPoiLayer = 8;

class ARItemPoiDefaultTest : public ItemTest::ItemFixture {
protected:
    struct Spot {
        Vector3 at;
        float radius = 0.1f;
        bool withPoi = true;  // false: a collider on the POI layer without a POI
    };
    // A default item whose content holds one collider on the POI layer per spot.
    ARItemPoiDefault* Build(const std::vector<Spot>& spots) {
        spotObjects.clear();
        return BuildItem<ARItemPoiDefault>(true, true, [&](ARItemPoiDefault*) {
            int n = 0;
            for (const Spot& s : spots) {
                SceneObject* o = SceneObject::Create("Spot" + std::to_string(n++), anchor);
                o->SetLayer(kPoiLayer);
                o->transform().SetLocalPosition(s.at);
                o->AddComponent<SphereCollider>()->radius = s.radius;
                if (s.withPoi) {
                    AddMesh("Visual", &o->transform());
                    o->AddComponent<InteractionPoint>();
                }
                spotObjects.push_back(o);
            }
        });
    }
    // Shows the item in full so that the content (and its colliders) has scale 1.
    void ShowInFull(ARItemPoiDefault* item, float scale = 1.0f) {
        item->scales = {scale};
        Start();
        item->ShowIndicator();
        Seconds(0.25);
        item->ShowFullObject();
        Seconds(0.6);
    }
    std::string Picked(ARItemPoiDefault* item, const Ray& ray) {
        BasePoi* p = item->RaycastPoi(ray, 10.0f);
        return p ? p->objectName() : "none";
    }

    std::vector<SceneObject*> spotObjects;
};

const Ray kAlongZ(Vector3(0, 0, -1), Vector3(0, 0, 1));

TEST_F(ARItemPoiDefaultTest, TheRaySelectsThePoiAtTheSmallestAngle) {
    struct Case {
        const char* what;
        std::vector<Spot> spots;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"the farther one lies nearer the axis", {{{0.08f, 0, 1}}, {{0.01f, 0, 3}}}, "Spot1"},
        {"the same angle: the first hit of the cast", {{{0.04f, 0, 2}}, {{0.02f, 0, 1}}}, "Spot1"},
        {"only the nearest six compete",
         {{{0.05f, 0, 1}},
          {{0.05f, 0, 2}},
          {{0.05f, 0, 3}},
          {{0.05f, 0, 4}},
          {{0.05f, 0, 5}},
          {{0.04f, 0, 6}},
          {{0.0f, 0, 7}}},
         "Spot5"},
        {"a single hit without a POI", {{{0, 0, 1}, 0.1f, false}}, "none"},
        {"a hit without a POI is passed over",
         {{{0, 0, 1}, 0.1f, false}, {{0.05f, 0, 2}}},
         "Spot1"},
        {"nothing on the ray", {{{3, 0, 1}}}, "none"},
    };
    for (const Case& c : cases) {
        ARItemPoiDefault* item = Build(c.spots);
        item->raycastOffset = 0.0f;
        ShowInFull(item);
        EXPECT_EQ(Picked(item, kAlongZ), c.expected) << c.what;
        runtime.DestroyNow(*root);
    }
}

TEST_F(ARItemPoiDefaultTest, OnlyThisCastsHitsCompete) {
    ARItemPoiDefault* item = Build({{{0.05f, 0, 1}},
                                    {{0.02f, 0, 2}},
                                    {{0.03f, 0, 3}},
                                    {{5, 0, 1}, 0.1f, false},
                                    {{5, 0, 2}, 0.1f, false}});
    item->raycastOffset = 0.0f;
    ShowInFull(item);
    EXPECT_EQ(Picked(item, kAlongZ), "Spot1");
    // Two hits, neither a POI: the three POIs of the last cast still lie in the buffer.
    EXPECT_EQ(Picked(item, Ray({5, 0, -1}, {0, 0, 1})), "none");
}

TEST_F(ARItemPoiDefaultTest, TheOriginMovesBackByTheFirstPoisRadius) {
    ARItemPoiDefault* item = Build({{{0, 0, 1}, 0.3f}});
    EXPECT_FLOAT_EQ(item->raycastOffset, 0.3f);
    ShowInFull(item, 2.0f);
    // The camera stands inside the POI's sphere (radius 0.6 at scale 2): moved back by
    // 0.3 x 2 along the ray, the cast still finds it.
    const Vector3 centre = spotObjects[0]->transform().Position();
    EXPECT_EQ(Picked(item, Ray(centre + Vector3(0, 0, -0.5f), {0, 0, 1})), "Spot0");
    item->raycastOffset = 0.0f;
    EXPECT_EQ(Picked(item, Ray(centre + Vector3(0, 0, -0.5f), {0, 0, 1})), "none");
}

TEST_F(ARItemPoiDefaultTest, NormalizedDotIsTheCosineAndZeroAtTheOrigin) {
    ARItemPoiDefault* item = Build({{{0, 0, 1}}});
    ShowInFull(item);
    RaycastHit hit;
    hit.collider = spotObjects[0]->GetComponent<Collider>();
    const Vector3 c = spotObjects[0]->transform().Position();
    EXPECT_NEAR(ARItemPoiDefault::CalculateNormalizedDot(hit, Ray(c - Vector3(0, 0, 2), {0, 0, 1})),
                1.0f, 1e-6f);
    EXPECT_NEAR(ARItemPoiDefault::CalculateNormalizedDot(hit, Ray(c - Vector3(1, 0, 1), {0, 0, 1})),
                std::sqrt(0.5f), 1e-6f);
    const float atOrigin = ARItemPoiDefault::CalculateNormalizedDot(hit, Ray(c, {0, 0, 1}));
    EXPECT_EQ(atOrigin, 0.0f);
}

TEST_F(ARItemPoiDefaultTest, PoisHideShowAndScaleWithTheItem) {
    ARItemPoiDefault* item = Build({{{0, 0.2f, 0}}, {{0.3f, 0.2f, 0}}});
    ASSERT_EQ(item->pois.size(), 2u);
    Start();
    auto* first = static_cast<InteractionPoint*>(item->pois[0].get());
    auto* second = static_cast<InteractionPoint*>(item->pois[1].get());
    EXPECT_FALSE(first->enabled());  // hidden at once by the first frame
    EXPECT_FALSE(second->enabled());
    EXPECT_FLOAT_EQ(first->ActualScale(), 0.5f);  // and told the item's scale
    item->NextScale();
    EXPECT_FLOAT_EQ(second->ActualScale(), 1.0f);

    item->ShowFullObject();
    EXPECT_TRUE(first->enabled());
    Seconds(0.25);
    ItemTest::ExpectVec(first->transform().LocalPosition(), {0, 0.2f, 0});

    item->TogglePoiVisibility();  // shown: hide
    Seconds(0.1);
    EXPECT_TRUE(first->enabled());
    item->TogglePoiVisibility();  // still enabled while hiding: hides again
    Seconds(0.2);
    EXPECT_TRUE(first->enabled());
    Seconds(0.05);
    EXPECT_FALSE(first->enabled());
    EXPECT_FALSE(second->enabled());
    item->TogglePoiVisibility();  // hidden: show
    EXPECT_TRUE(first->enabled());
    EXPECT_TRUE(second->enabled());
}

// The full show puts the item's own materials back at 0.3 s, the POIs' visuals included:
// a POI gazed before that keeps its gaze colour.
TEST_F(ARItemPoiDefaultTest, APoiGazedWhileTheItemIsPlacedKeepsItsGazeColour) {
    ARItemPoiDefault* item = Build({{{0, 0.2f, 0}}, {{0.3f, 0.2f, 0}}, {{0.6f, 0.2f, 0}}});
    Start();
    auto* gazed = static_cast<InteractionPoint*>(item->pois[0].get());
    auto* left = static_cast<InteractionPoint*>(item->pois[1].get());
    auto* never = static_cast<InteractionPoint*>(item->pois[2].get());
    auto colour = [](InteractionPoint* p) {
        return p->VisualRenderer()->sharedMaterial()->color();
    };
    const Color own = colour(never);
    item->ShowIndicator();
    Seconds(0.25);
    item->ShowFullObject();
    Seconds(0.1);
    gazed->GazeOn();
    left->GazeOn();
    left->GazeOff();
    Seconds(0.5);  // past the own-look step
    EXPECT_EQ(colour(gazed), gazed->activeColor);
    EXPECT_EQ(colour(left), left->passiveColor);
    EXPECT_EQ(colour(never), own);
    EXPECT_EQ(never->VisualRenderer()->sharedMaterial()->name(), "Visual-Own");
    // A later gaze still works on the point's own copy.
    gazed->GazeOff();
    EXPECT_EQ(colour(gazed), gazed->passiveColor);
}

TEST_F(ARItemPoiDefaultTest, AnItemWithoutPoisKeepsItsOffsetAndToggleDoesNothing) {
    ARItemPoiDefault* item = Build({});
    item->raycastOffset = 0.25f;
    Start();
    EXPECT_TRUE(item->pois.empty());
    EXPECT_FLOAT_EQ(item->raycastOffset, 0.25f);
    item->TogglePoiVisibility();
    EXPECT_EQ(item->RaycastPoi(kAlongZ, 10.0f), nullptr);
}

}  // namespace
