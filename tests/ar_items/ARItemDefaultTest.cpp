/*
 * Takes an item through its states (hidden preview, shown preview, full object) and checks
 * materials, scale, alpha, shadows and tweens at chosen moments. Most tests build the item, call
 * Start so that its first frame hides the preview, then call a show or hide method and let time
 * run. The expectations lean on a fixed timeline: the preview is fully in after 0.25 s, the own
 * materials return 0.3 s after ShowFullObject and the indicator goes off at 0.6 s. Body, floor,
 * anchor, canvas and the other scene pointers come from the fixture and belong to the item built
 * last.
 */
#include "ItemTestUtil.h"
#include "platform/render/ShadowTargetDrawer.h"

using namespace Engine;
using AugmentedReality::Items::ARItemDefault;
using ItemTest::ExpectVec;

namespace {

// Opens the protected renderer bookkeeping.
class OpenItem : public ARItemDefault {
public:
    void Add(Transform* t) { AddRenderer(t); }
    void Remove(Transform* t) { RemoveRenderer(t); }
    void MarkShadowsDirty() { SetShadowProjectorsDirty(); }
};

class ARItemDefaultTest : public ItemTest::ItemFixture {
protected:
    // Looks at a single material, so tests with several slots compare the whole sharedMaterials
    // list instead. The renderer must have a material, since nothing here checks for null.
    static std::string MaterialOf(const Renderer* r) { return r->sharedMaterial()->name(); }
    // Reads the object's own active flag, which does not depend on whether its parents are active.
    bool ShadowOn() const { return shadowController->sceneObject()->activeSelf(); }
};

TEST_F(ARItemDefaultTest, FirstFrameHidesThePreview) {
    ARItemDefault* item = BuildItem();
    Start();
    EXPECT_TRUE(item->IsIndicator());
    EXPECT_EQ(MaterialOf(body), "Preview");
    EXPECT_EQ(MaterialOf(floor), "Preview");  // the floor wears it too, while disabled
    EXPECT_FALSE(floor->enabled());
    EXPECT_FALSE(ShadowOn());
    EXPECT_FLOAT_EQ(canvas->alpha, 0.0f);
    // The content is hidden by the anchor's scale, while the root keeps the item's scale step. The
    // two are separate, so NextScale can work on a hidden item.
    ExpectVec(anchor->LocalScale(), Vector3(0.0f));
    ExpectVec(anchor->LocalPosition(), Vector3(0.0f));
    ExpectVec(indicator->LocalScale(), Vector3(0.0f));
    ExpectVec(root->transform().LocalScale(), Vector3(0.5f));  // the first scale step
    EXPECT_EQ(item->ItemFloorRenderer(), floor);
    EXPECT_EQ(item->ItemRenderers().size(), 2u);
    // The first frame sets the hidden state directly; no hide animation runs.
    EXPECT_FALSE(item->IndicatorTween().IsPlaying());
}

TEST_F(ARItemDefaultTest, EverySlotWearsThePreviewOfItsKindAndGetsItsOwnBack) {
    SkinnedMeshRenderer* skinned = nullptr;
    MeshRenderer* slots3 = nullptr;
    // Gives each slot a distinct name, such as Skin0 to Skin2, so that a swapped or lost slot
    // shows when the own materials return.
    auto own = [](const std::string& name) {
        return std::vector<std::shared_ptr<Material>>{std::make_shared<Material>(name + "0"),
                                                      std::make_shared<Material>(name + "1"),
                                                      std::make_shared<Material>(name + "2")};
    };
    ARItemDefault* item = BuildItem<ARItemDefault>(true, true, [&](ARItemDefault*) {
        skinned = SceneObject::Create("Character", anchor)->AddComponent<SkinnedMeshRenderer>();
        skinned->SetSharedMaterials(own("Skin"));
        slots3 = AddMesh("Three", anchor);
        slots3->SetSharedMaterials(own("Three"));
    });
    Start();
    auto names = [](const Renderer* r) {
        std::vector<std::string> out;
        for (const auto& m : r->sharedMaterials()) out.push_back(m->name());
        return out;
    };
    using Names = std::vector<std::string>;
    // All three slots are replaced, not just the first, and the skinned mesh gets a different
    // preview material from the plain mesh.
    EXPECT_EQ(names(skinned), (Names{"PreviewSkinned", "PreviewSkinned", "PreviewSkinned"}));
    EXPECT_EQ(names(slots3), (Names{"Preview", "Preview", "Preview"}));
    item->ShowIndicator();
    Seconds(0.25);
    item->ShowFullObject();
    Seconds(0.25);
    // At 0.25 s the preview is still worn. One more frame of 0.05 s reaches the 0.3 s mark, where
    // each slot must get its own material back.
    EXPECT_EQ(names(slots3), (Names{"Preview", "Preview", "Preview"}));
    runtime.Step();
    EXPECT_EQ(names(skinned), (Names{"Skin0", "Skin1", "Skin2"}));
    EXPECT_EQ(names(slots3), (Names{"Three0", "Three1", "Three2"}));
}

TEST_F(ARItemDefaultTest, WithoutPreviewMaterialsTheRenderersKeepTheirOwnLook) {
    Log::ScopedCapture log;
    ARItemDefault* item = BuildItem<ARItemDefault>(
        true, true, [](ARItemDefault* i) { i->itemTransparentMaterial = nullptr; });
    Start();
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "preview material is missing"));
    EXPECT_EQ(MaterialOf(body), "Body-Own");
    // Even with no preview material set, the lists must not hold null entries, because these are
    // the materials the hidden look puts on the renderers.
    for (const auto& slots : item->ItemTransparentMaterials()) {
        for (const auto& m : slots) EXPECT_NE(m, nullptr);
    }
}

TEST_F(ARItemDefaultTest, TheLastMeshRendererOnLayerNineIsTheFloor) {
    MeshRenderer* nested = nullptr;
    ARItemDefault* item = nullptr;
    {
        // Built by hand because this test needs two meshes on layer 9 at different depths.
        Runtime::BuildGuard building(runtime);
        root = SceneObject::Create("Item");
        Transform* a = &SceneObject::Create("A", &root->transform())->transform();
        AddMesh("Floor1", a, 9);
        // Floor2 is a grandchild of the anchor, so the search has to go below the direct children
        // to find it.
        nested = AddMesh("Floor2", &AddMesh("Holder", a)->transform(), 9);
        AddMesh("Other", a, 8);
        item = root->AddComponent<ARItemDefault>();
        item->itemAnchor = a;
    }
    Create(root);
    // Floor1 and Floor2 both qualify and the later one in hierarchy order wins. Other comes later
    // still but is on layer 8.
    EXPECT_EQ(item->ItemFloorRenderer(), nested);
    // Hierarchy order, parents before children.
    std::vector<std::string> names;
    for (const auto& r : item->ItemRenderers()) names.push_back(r->objectName());
    EXPECT_EQ(names, (std::vector<std::string>{"Floor1", "Holder", "Floor2", "Other"}));
}

TEST_F(ARItemDefaultTest, ShowIndicatorGrowsThePreviewInOnce) {
    ARItemDefault* item = BuildItem();
    Start();
    item->ShowIndicator();
    Seconds(0.1);
    // Remembered to tell a continued play from a restarted one: after a restart, the next frame
    // would have only 0.05 s behind it instead of 0.15 s, and alpha would be lower than this.
    const float midAlpha = canvas->alpha;
    EXPECT_GT(midAlpha, 0.0f);
    EXPECT_LT(midAlpha, 1.0f);
    item->ShowIndicator();  // while it plays: no restart
    runtime.Step();
    EXPECT_GT(canvas->alpha, midAlpha);
    Seconds(0.15);
    EXPECT_FLOAT_EQ(canvas->alpha, 1.0f);
    ExpectVec(anchor->LocalScale(), Vector3(1.0f));
    ExpectVec(indicator->LocalScale(), Vector3(1.0f));
    // The shown preview floats 0.1 above its resting height; the full show later lowers it again.
    EXPECT_NEAR(anchor->LocalPosition().y, 0.1f, 1e-6f);
    EXPECT_TRUE(item->IndicatorTween().IsComplete());
    EXPECT_TRUE(item->IndicatorTween().IsActive());  // kept for replays
    item->ShowIndicator();                           // complete: nothing
    runtime.Step();
    EXPECT_FLOAT_EQ(canvas->alpha, 1.0f);
    EXPECT_TRUE(item->IndicatorTween().IsComplete());
}

TEST_F(ARItemDefaultTest, HideIndicatorShrinksAndShowIndicatorWhileShrinkingRestarts) {
    ARItemDefault* item = BuildItem();
    Start();
    item->ShowIndicator();
    Seconds(0.25);
    // Hiding runs the same tween backwards from its end, so alpha, scale and height return
    // together.
    item->HideIndicator();
    Seconds(0.1);
    EXPECT_LT(canvas->alpha, 1.0f);
    EXPECT_GT(canvas->alpha, 0.0f);
    item->HideIndicator();  // already backwards: the play goes on
    EXPECT_TRUE(item->IndicatorTween().IsBackwards());
    EXPECT_TRUE(item->IndicatorTween().IsPlaying());

    // Shrinking: ShowIndicator jumps to hidden, then grows from the start.
    item->ShowIndicator();
    EXPECT_FLOAT_EQ(canvas->alpha, 0.0f);
    ExpectVec(anchor->LocalScale(), Vector3(0.0f));
    // The full 0.25 s is needed again because the jump to hidden discarded the progress made so
    // far.
    Seconds(0.25);
    EXPECT_FLOAT_EQ(canvas->alpha, 1.0f);

    item->HideIndicator();
    Seconds(0.3);
    EXPECT_FLOAT_EQ(canvas->alpha, 0.0f);
    ExpectVec(indicator->LocalScale(), Vector3(0.0f));
    EXPECT_NEAR(anchor->LocalPosition().y, 0.0f, 1e-6f);
    EXPECT_FALSE(item->IndicatorTween().IsComplete());  // back at the start is not complete
    item->ShowIndicator();                              // and it can grow in again
    Seconds(0.25);
    EXPECT_FLOAT_EQ(canvas->alpha, 1.0f);
}

TEST_F(ARItemDefaultTest, ShowFullObjectReturnsTheOwnLookAtThreeTenthsOfASecond) {
    ARItemDefault* item = BuildItem();
    Start();
    item->ShowIndicator();
    Seconds(0.25);
    item->ShowFullObject();
    // The state changes at the call itself, while the materials and the floor follow only at 0.3
    // s.
    EXPECT_FALSE(item->IsIndicator());
    Seconds(0.25);
    EXPECT_EQ(MaterialOf(body), "Preview");
    EXPECT_FALSE(floor->enabled());
    EXPECT_GT(anchor->LocalPosition().y, 0.0f);  // still sinking
    runtime.Step();                              // 0.3 s
    EXPECT_EQ(MaterialOf(body), "Body-Own");
    EXPECT_EQ(MaterialOf(floor), "Floor-Own");
    EXPECT_TRUE(floor->enabled());
    EXPECT_TRUE(ShadowOn());
    EXPECT_NEAR(anchor->LocalPosition().y, 0.0f, 1e-6f);
    // The item's own look is back, but the indicator is still fading and must remain active until
    // 0.6 s.
    EXPECT_TRUE(indicator->sceneObject()->activeSelf());
    Seconds(0.25);  // 0.55 s
    EXPECT_TRUE(indicator->sceneObject()->activeSelf());
    EXPECT_GT(canvas->alpha, 0.0f);
    runtime.Step();  // 0.6 s
    EXPECT_FALSE(indicator->sceneObject()->activeSelf());
    EXPECT_FLOAT_EQ(canvas->alpha, 0.0f);
    ExpectVec(indicator->LocalScale(), Vector3(0.0f));
    ExpectVec(anchor->LocalScale(), Vector3(1.0f));  // the preview brought it there
}

// The shadow drawn while the content was hidden (or before the first frame hid it) is
// stale once the content stands in full: switching the shadows on redraws them.
TEST_F(ARItemDefaultTest, TheFullShowRedrawsTheShadowsItSwitchesOn) {
    ShadowTargetDrawer* drawer = nullptr;
    ARItemDefault* item = BuildItem<ARItemDefault>(true, true, [&](ARItemDefault*) {
        drawer = shadowController->sceneObject()->AddComponent<ShadowTargetDrawer>();
    });
    Start();
    item->ShowIndicator();
    Seconds(0.25);
    // Clears the dirty flag, so that a dirty drawer later on can only come from the full show.
    drawer->Drawn();  // a drawing of the preview
    ASSERT_FALSE(drawer->IsDirty());
    item->ShowFullObject();
    Seconds(0.25);
    // The redraw must not be requested early, while the renderers still wear the preview.
    EXPECT_FALSE(drawer->IsDirty());
    Seconds(0.1);  // past 0.3 s: the shadows are on, and asked to redraw
    EXPECT_TRUE(ShadowOn());
    EXPECT_TRUE(drawer->IsDirty());
}

TEST_F(ARItemDefaultTest, ShowFullObjectFromTheHiddenPreviewKeepsTheContentAtScaleZero) {
    ARItemDefault* item = BuildItem();
    Start();
    // ShowIndicator was never called, and only its tween scales the anchor up. The full show
    // restores materials, floor and shadows but leaves the scale at 0.
    item->ShowFullObject();
    Seconds(0.6);
    ExpectVec(anchor->LocalScale(), Vector3(0.0f));
    EXPECT_EQ(MaterialOf(body), "Body-Own");
    EXPECT_TRUE(floor->enabled());
    EXPECT_TRUE(ShadowOn());
    EXPECT_FALSE(indicator->sceneObject()->activeSelf());
    item->ShowIndicator();  // not an indicator any more: nothing
    runtime.Step();
    EXPECT_FALSE(item->IndicatorTween().IsPlaying());
}

TEST_F(ARItemDefaultTest, InitAndHideEndsARunningFullShowWithoutItsLateSteps) {
    ARItemDefault* item = BuildItem();
    Start();
    item->ShowIndicator();
    Seconds(0.25);
    item->ShowFullObject();
    // Stops well before the 0.3 s step, so neither of the full show's late steps has run yet.
    Seconds(0.1);
    item->InitAndHide();
    // Runs past both the 0.3 s and the 0.6 s marks: a step left alive would restore Body-Own or
    // switch the indicator off.
    Seconds(1.0);
    EXPECT_EQ(MaterialOf(body), "Preview");
    EXPECT_FALSE(floor->enabled());
    EXPECT_FALSE(ShadowOn());
    EXPECT_TRUE(indicator->sceneObject()->activeSelf());
    ExpectVec(anchor->LocalScale(), Vector3(0.0f));

    // From a finished full show it goes back to the preview as well.
    item->ShowFullObject();
    Seconds(0.6);
    item->InitAndHide();
    EXPECT_TRUE(item->IsIndicator());
    EXPECT_EQ(MaterialOf(body), "Preview");
    // The finished show had switched the indicator off, so InitAndHide has to activate it again or
    // the next preview would stay invisible.
    EXPECT_TRUE(indicator->sceneObject()->activeSelf());
    item->ShowIndicator();
    Seconds(0.25);
    EXPECT_FLOAT_EQ(canvas->alpha, 1.0f);
}

TEST_F(ARItemDefaultTest, NextScaleStepsAndWrapsAndSurvivesAReset) {
    struct Case {
        std::vector<float> scales;
        std::vector<float> expected;  // the item's scale after each NextScale
    };
    // The item starts on the first step, so the first NextScale lands on the second. With 0.25,
    // 0.5 and 1 the calls give 0.5, then 1, then wrap to 0.25. A single step wraps onto itself.
    const Case cases[] = {
        {{0.5f, 1.0f}, {1.0f, 0.5f, 1.0f}},
        {{2.0f}, {2.0f, 2.0f}},
        {{0.25f, 0.5f, 1.0f}, {0.5f, 1.0f, 0.25f}},
        {{}, {1.0f, 1.0f}},  // no steps: scale 1
    };
    for (const Case& c : cases) {
        Log::ScopedCapture log;
        ARItemDefault* item = BuildItem();
        // Set before the first frame, which already applies a scale step.
        item->scales = c.scales;
        Start();
        for (float e : c.expected) {
            item->NextScale();
            EXPECT_FLOAT_EQ(root->transform().LocalScale().x, e) << c.scales.size();
        }
        item->InitAndHide();  // keeps the step chosen last
        EXPECT_FLOAT_EQ(root->transform().LocalScale().x, c.expected.back());
        // An empty list is reported once per item, although the scale is asked for several times
        // in each round.
        EXPECT_EQ(log->Count("no scale steps"), c.scales.empty() ? 1u : 0u);
        // The next round builds a new item and replaces the fixture's pointers, so the old one has
        // to go first.
        runtime.DestroyNow(*root);
    }
}

TEST_F(ARItemDefaultTest, RendererBookkeepingKeepsTheListsInStep) {
    OpenItem* item = BuildItem<OpenItem>();
    Start();
    MeshRenderer* extra = AddMesh("Extra", anchor);
    extra->sceneObject()->SetActive(false);
    MeshRenderer* inactive = AddMesh("Inactive", &extra->transform());
    extra->sceneObject()->SetActive(true);
    // Extra ends up active with one inactive child, which is the mix that the Add calls below must
    // tell apart.
    inactive->sceneObject()->SetActive(false);

    item->Add(&extra->transform());
    item->Add(&extra->transform());  // listed already
    item->Add(&body->transform());
    // Three Add calls yield one new entry: Body and Floor were listed from the start, and Extra is
    // taken once.
    ASSERT_EQ(item->ItemRenderers().size(), 3u);  // the inactive child is left out
    EXPECT_EQ(item->ItemRenderers().back(), extra);
    EXPECT_EQ(item->ItemOriginalMaterials().back().front()->name(), "Extra-Own");
    EXPECT_EQ(item->ItemTransparentMaterials().back().front()->name(), "Preview");
    EXPECT_EQ(MaterialOf(extra), "Extra-Own");  // adding changes nothing on the renderer

    item->Remove(&inactive->transform());  // not listed
    // Body is the first entry, so removing it shifts the rest. The loop below checks that
    // renderers and original materials still match index by index: Floor with Floor-Own, Extra
    // with Extra-Own.
    item->Remove(&body->transform());
    ASSERT_EQ(item->ItemRenderers().size(), 2u);
    EXPECT_EQ(item->ItemOriginalMaterials().size(), 2u);
    EXPECT_EQ(item->ItemTransparentMaterials().size(), 2u);
    for (std::size_t i = 0; i < item->ItemRenderers().size(); ++i) {
        EXPECT_EQ(item->ItemOriginalMaterials()[i].front()->name(),
                  item->ItemRenderers()[i]->objectName() + "-Own");
    }
    // A removed renderer keeps whatever it wears; the listed ones follow the looks.
    item->InitAndHide();
    EXPECT_EQ(MaterialOf(extra), "Preview");
    item->ShowFullObject();
    Seconds(0.3);
    EXPECT_EQ(MaterialOf(extra), "Extra-Own");
    // Body was wearing the preview when it was removed, so the full show no longer gives it back
    // its own material.
    EXPECT_EQ(MaterialOf(body), "Preview");

    item->MarkShadowsDirty();
    EXPECT_TRUE(shadowController->IsDirty());
}

TEST_F(ARItemDefaultTest, MissingCanvasAndFloorAreWarnedAndSkipped) {
    Log::ScopedCapture log;
    // The two flags leave out the canvas group and the floor mesh.
    ARItemDefault* item = BuildItem(false, false);
    Start();
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "no canvas group"));
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "no mesh renderer on layer 9"));
    item->ShowIndicator();
    Seconds(0.25);
    // The scale animation must run to its end even though there is no alpha to fade.
    ExpectVec(anchor->LocalScale(), Vector3(1.0f));
    item->ShowFullObject();
    Seconds(0.6);
    EXPECT_EQ(MaterialOf(body), "Body-Own");
    EXPECT_FALSE(indicator->sceneObject()->activeSelf());
}

TEST_F(ARItemDefaultTest, DestroyingTheItemMidShowStopsItsTweens) {
    ARItemDefault* item = BuildItem();
    Start();
    item->ShowIndicator();
    Seconds(0.1);
    item->ShowFullObject();
    // The scene objects outlive the item, so body and indicator can still be inspected afterwards.
    Destroy(item);
    Seconds(1.0);  // the full show's steps must not reach the destroyed item
    // Had the tweens gone on, the 0.3 s step would have restored Body-Own and the 0.6 s step would
    // have switched the indicator off.
    EXPECT_EQ(MaterialOf(body), "Preview");
    EXPECT_TRUE(indicator->sceneObject()->activeSelf());
}

}  // namespace
