/*
 * Checks geometry that is worked out from other data: skinned meshes deformed by blend shapes and
 * bones, and lines with interpolated width and colour. A skinned renderer leaves its shared mesh
 * alone and writes the deformed vertices to a baked mesh of its own, which is brought up to date
 * when it is asked for. The tests therefore change a weight or a bone and then call BakedMesh
 * again to see the effect. Small meshes with whole-number offsets keep the expected results easy
 * to work out by hand.
 */
#include <gtest/gtest.h>

#include "platform/engine/Runtime.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Mesh.h"
#include "platform/render/SkinnedMeshRenderer.h"

using namespace Engine;

namespace {

class DeformTest : public ::testing::Test {
protected:
    DeformTest() {
        RegisterRenderTypes(runtime.types());
        runtime.scenes().SetActiveScene(runtime.scenes().CreateScene("Main"));
    }
    // A square whose "Normal" shape lowers every vertex by 1 and "Tilt" moves vertex 0 in x.
    static std::shared_ptr<Mesh> Water() {
        auto m = std::make_shared<Mesh>("Water");
        // The square lies flat at y = 0, so any height in a baked vertex comes from a blend shape.
        m->SetVertices(std::vector<Vector3>{{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}});
        m->SetTriangles(std::vector<int>{0, 1, 2, 0, 2, 3});
        m->RecalculateNormals();
        // A shape holds one offset per vertex, in vertex order; the offsets are added to the
        // positions and do not replace them.
        m->AddBlendShape({"Normal", std::vector<Vector3>(4, Vector3(0, -1, 0)), {}});
        std::vector<Vector3> tilt(4, Vector3(0.0f));
        tilt[0] = Vector3(2, 0, 0);
        m->AddBlendShape({"Tilt", tilt, {}});
        return m;
    }
    Runtime runtime{std::make_unique<SteppedClock>(0.02)};
};

TEST_F(DeformTest, BlendShapeWeightsMixIntoTheDrawnMesh) {
    auto* r = SceneObject::Create("W")->AddComponent<SkinnedMeshRenderer>();
    auto mesh = Water();
    r->SetSharedMesh(mesh);
    const int normal = mesh->GetBlendShapeIndex("Normal");
    ASSERT_EQ(normal, 0);
    EXPECT_EQ(mesh->GetBlendShapeIndex("Flood"), -1);

    r->SetBlendShapeWeight(normal, 70.0f);
    r->SetBlendShapeWeight(1, 50.0f);
    r->SetBlendShapeWeight(-1, 30.0f);  // a failed lookup changes nothing
    // The mesh has two shapes, so 7 is past the end and is ignored just like -1.
    r->SetBlendShapeWeight(7, 30.0f);
    EXPECT_FLOAT_EQ(r->GetBlendShapeWeight(normal), 70.0f);
    EXPECT_FLOAT_EQ(r->GetBlendShapeWeight(-1), 0.0f);

    const Mesh* baked = r->BakedMesh();
    ASSERT_NE(baked, nullptr);
    EXPECT_NE(baked, mesh.get());
    // Weights are percentages and the shapes add up. Vertex 0 gets y = -1 * 0.7 = -0.7 and x = 2 *
    // 0.5 = 1. Vertex 2 has no tilt, so its x stays at its original 1.
    EXPECT_NEAR(baked->vertices()[0].y, -0.7f, 1e-6f);
    EXPECT_NEAR(baked->vertices()[0].x, 1.0f, 1e-6f);
    EXPECT_NEAR(baked->vertices()[2].x, 1.0f, 1e-6f);
    EXPECT_EQ(mesh->vertices()[0], Vector3(0, 0, 0));  // the shared mesh is untouched
    EXPECT_EQ(baked->GetTriangles(0), mesh->GetTriangles(0));

    // Unchanged weights do not bake again; a change does.
    const int uploads = baked->uploadCounts().positions;
    r->BakedMesh();
    EXPECT_EQ(r->BakedMesh()->uploadCounts().positions, uploads);
    r->SetBlendShapeWeight(normal, 0.0f);
    // Vertex 1 is not moved by "Tilt", so with "Normal" at 0 it is back at its original height.
    EXPECT_NEAR(r->BakedMesh()->vertices()[1].y, 0.0f, 1e-6f);
    EXPECT_GT(r->BakedMesh()->uploadCounts().positions, uploads);
    // The bounds hold the lowered water.
    r->SetBlendShapeWeight(normal, 100.0f);
    EXPECT_LE(r->localBounds().min().y, -1.0f);
}

TEST_F(DeformTest, BonesMoveTheirVertices) {
    SceneObject* root = SceneObject::Create("Rig");
    // The bone is a child of the renderer's own object, which stays at the origin, so the bone's
    // local position is also its offset from the mesh.
    SceneObject* bone = SceneObject::Create("Bone", &root->transform());
    auto* r = root->AddComponent<SkinnedMeshRenderer>();
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices(std::vector<Vector3>{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    mesh->SetTriangles(std::vector<int>{0, 1, 2});
    BoneWeight none;  // every weight 0: the vertex stays
    BoneWeight full;
    // Only the weights are filled in; with a single bone the default indices already lead to it.
    full.weight = {1, 0, 0, 0};
    BoneWeight half;
    half.weight = {0.5f, 0, 0, 0};
    // One entry per vertex, in vertex order, while the bind poses on the next line go one per
    // bone.
    mesh->SetBoneWeights(std::vector<BoneWeight>{none, full, half});
    // An identity bind pose means the bone rested at the mesh origin, so moving it to z = 3 shifts
    // a fully bound vertex by exactly 3.
    mesh->SetBindposes({Matrix4x4(1.0f)});
    r->SetSharedMesh(mesh);
    r->bones = {TransformRef(&bone->transform())};
    bone->transform().SetLocalPosition({0, 0, 3});
    const Mesh* baked = r->BakedMesh();
    EXPECT_EQ(baked->vertices()[0], Vector3(0, 0, 0));
    EXPECT_EQ(baked->vertices()[1], Vector3(0, 1, 3));
    // The lone weight 0.5 is divided by the sum 0.5 and becomes 1, so the vertex moves the full 3
    // and not 1.5.
    EXPECT_EQ(baked->vertices()[2], Vector3(1, 0, 3));  // weights are normalised
    bone->transform().SetLocalPosition({0, 0, 1});
    // Moving the bone is enough to bake again, with no call on the renderer. The new pose is
    // applied to the shared mesh and not on top of the last bake, so z is 1 and not 4.
    EXPECT_EQ(r->BakedMesh()->vertices()[1], Vector3(0, 1, 1));
}

TEST_F(DeformTest, LinePointsWidthsAndColours) {
    auto* line = SceneObject::Create("L")->AddComponent<LineRenderer>();
    line->SetPositionCount(3);
    EXPECT_TRUE(line->SetPosition(2, {4, 0, 0}));
    // With three points the last valid index is 2; a write past it is refused and does not grow
    // the line.
    EXPECT_FALSE(line->SetPosition(3, {1, 1, 1}));
    // Reading past the end gives the zero vector.
    EXPECT_EQ(line->GetPosition(9), Vector3(0));
    line->SetPositionCount(2);  // shrinking keeps the first points
    EXPECT_EQ(line->positionCount(), 2);
    line->SetPositions(std::vector<Vector3>{{0, 0, 0}, {2, 0, 0}, {2, 2, 0}});
    std::vector<Vector3> out(2);
    // Fills the two slots of the buffer and returns the number of points written.
    EXPECT_EQ(line->GetPositions(out), 2);
    EXPECT_EQ(out[1], Vector3(2, 0, 0));

    line->startWidth = 0.2f;
    line->endWidth = 0.6f;
    line->startColor = Color(1, 0, 0, 1);
    line->endColor = Color(0, 0, 1, 0);
    // Width is linear along the line: 0.2 + (0.6 - 0.2) * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(line->WidthAt(0.5f), 0.4f);
    // Positions past the end are clamped to 1, so the colour is not extrapolated.
    EXPECT_EQ(line->ColorAt(1.5f), line->endColor);
    EXPECT_FLOAT_EQ(line->ColorAt(0.25f).r, 0.75f);

    // World-space points give world bounds whatever the object's pose; local ones move
    // with it.
    line->transform().SetPosition({10, 0, 0});
    // Points are in world space by default: x runs from 0 to 2 and the centre is 1, although the
    // object is at 10.
    EXPECT_NEAR(line->bounds().center.x, 1.0f, 1e-6f);
    line->useWorldSpace = false;
    EXPECT_NEAR(line->bounds().center.x, 11.0f, 1e-6f);
    // Half the x range is 1, and half of the larger width, 0.6 / 2 = 0.3, is added to it.
    EXPECT_NEAR(line->bounds().extents.x, 1.3f, 1e-6f);  // widened by half the larger width
}

}  // namespace
