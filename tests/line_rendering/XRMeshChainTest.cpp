/*
 * Drives an XRMeshChain directly and checks both its own arrays and the engine mesh it fills. The
 * tests follow one cycle: GenerateMesh lays out four vertices and six indices per element, the
 * SetElement writers change the chain's arrays, SetMeshDataDirty marks channels, and RefreshMesh
 * uploads the marked ones and refits the bounds. GenerateMesh leaves everything marked, so a first
 * refresh needs no marking. Each test gets a fresh owner and chain, but the tests that loop over
 * cases reuse one chain, so each case also meets the state left by the one before.
 */
#include "line_rendering/XRMeshChain.h"

#include <cmath>
#include <limits>

#include "tests/line_rendering/LineTestUtil.h"

namespace {

using Engine::Color;
using Engine::Color32;
using Engine::Vector3;
using Engine::Vector4;
using LineRendering::MeshRefreshFlag;
using LineRendering::XRMeshChain;

class XRMeshChainTest : public LineTest::LineFixture {
protected:
    XRMeshChainTest() {
        owner = Object("Chain");
        // Added before any GenerateMesh call; the first test expects GenerateMesh to hand the
        // chain's mesh to this filter.
        owner->AddComponent<Engine::MeshFilter>();
    }
    Engine::SceneObject* owner;
    XRMeshChain chain;
};

TEST_F(XRMeshChainTest, GeneratesQuadsOfPointElements) {
    // Zero elements still produce a mesh, and it is attached to the owner; it just has no vertices
    // or triangles.
    chain.GenerateMesh(*owner, true, 0);
    ASSERT_TRUE(chain.mesh());
    EXPECT_EQ(chain.mesh()->vertexCount(), 0);
    EXPECT_TRUE(chain.mesh()->GetTriangles().empty());
    EXPECT_EQ(owner->GetComponent<Engine::MeshFilter>()->sharedMesh(), chain.mesh());

    chain.GenerateMesh(*owner, true, 2);
    // Bound after the second GenerateMesh, so the checks below don't depend on whether that call
    // kept the earlier mesh object.
    const Engine::Mesh& m = *chain.mesh();
    EXPECT_TRUE(m.isDynamic());
    EXPECT_EQ(chain.reservedElements(), 2);
    ASSERT_EQ(m.vertexCount(), 8);
    // Element e owns vertices 4e to 4e+3 and draws two triangles that share the diagonal from its
    // first to its third corner. Element 1 therefore gives 4, 5, 6 and 4, 6, 7.
    EXPECT_EQ(m.GetTriangles(), (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    // x and y name the corner of the quad, z and w hold sizes, which are 1 until a writer changes
    // them.
    std::vector<Vector4> shape{{0, 0, 1, 1}, {1, 0, 1, 1}, {1, 1, 1, 1}, {0, 1, 1, 1}};
    for (int v = 0; v < 8; ++v) {
        EXPECT_EQ(m.uv(0)[v], shape[v % 4]) << v;
        EXPECT_EQ(m.vertices()[v], Vector3(0));
        EXPECT_EQ(chain.colors()[v], (Color32{255, 255, 255, 255}));
    }
    EXPECT_TRUE(m.colors32().empty()) << "colours go up with the next refresh that has Colors";
    EXPECT_EQ(chain.dataThatNeedsUpdate(), MeshRefreshFlag::All);
}

TEST_F(XRMeshChainTest, WritesThePointAndPipeLayout) {
    chain.GenerateMesh(*owner, true, 3);
    const Vector3 A(1, 2, 3), B(4, 5, 6), P(-1, 0, 7);
    // In a pipe the element's first two vertices sit at the start and the last two at the end.
    // Each vertex also carries the opposite end as its neighbour point.
    chain.SetElementPipe(1, A, B);
    chain.SetElementSize(1, 0.25f, 0.75f);
    // The end alpha of 0.5 scales to 127.5 and is cut to 127, which is the value expected for
    // vertices 6 and 7.
    chain.SetElementColor(1, Color(1, 0, 0, 1), Color(0, 0, 1, 0.5f));
    // A point element is laid out like a pipe with both ends in one place: the neighbour equals
    // the position, and the single size fills both z and w.
    chain.SetElementPosition(2, P);
    chain.SetElementSize(2, 3.0f);
    chain.SetElementColor32(2, Color32{1, 2, 3, 4});

    // z is the size at the vertex's own end and w the size at the other end, so the pair swaps
    // halfway through a pipe: 0.25, 0.75 on vertices 4 and 5, then 0.75, 0.25 on 6 and 7.
    struct {
        int vertex;
        Vector3 position, other;
        Vector4 shape;
        Color32 color;
    } expected[] = {
        {4, A, B, {0, 0, 0.25f, 0.75f}, {255, 0, 0, 255}},
        {5, A, B, {1, 0, 0.25f, 0.75f}, {255, 0, 0, 255}},
        {6, B, A, {1, 1, 0.75f, 0.25f}, {0, 0, 255, 127}},
        {7, B, A, {0, 1, 0.75f, 0.25f}, {0, 0, 255, 127}},
        {8, P, P, {0, 0, 3, 3}, {1, 2, 3, 4}},
        {9, P, P, {1, 0, 3, 3}, {1, 2, 3, 4}},
        {10, P, P, {1, 1, 3, 3}, {1, 2, 3, 4}},
        {11, P, P, {0, 1, 3, 3}, {1, 2, 3, 4}},
    };
    for (const auto& e : expected) {
        EXPECT_EQ(chain.vertices()[e.vertex], e.position) << e.vertex;
        EXPECT_EQ(chain.neighborPoint(std::size_t(e.vertex)), e.other) << e.vertex;
        EXPECT_EQ(chain.shapeData()[e.vertex], e.shape) << e.vertex;
        EXPECT_EQ(chain.colors()[e.vertex], e.color) << e.vertex;
    }
    // Element 0 was not touched.
    EXPECT_EQ(chain.shapeData()[0], Vector4(0, 0, 1, 1));
    EXPECT_EQ(chain.dataThatNeedsUpdate(), MeshRefreshFlag::All) << "writers mark nothing";
}

// The inputs tell truncation from rounding: 0.999 * 255 is 254.745 and gives 254, 0.002 * 255 is
// 0.51 and gives 0, 0.1 * 255 is 25.5 and gives 25. Values outside 0 to 1 are clamped before
// scaling.
TEST(XRMeshChainColor, ClampsScalesAndTruncates) {
    // NaN fails every ordered comparison, so a plain clamp lets it through, and converting it to
    // an integer is undefined. ToColor32 has to turn it into 0 explicitly.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct {
        Color in;
        Color32 out;
    } cases[] = {
        {{1.0f, 0.5f, 0.0f, 2.0f}, {255, 127, 0, 255}},
        {{-1.0f, 0.999f, 0.002f, 0.1f}, {0, 254, 0, 25}},
        {{nan, 1.0f, 1.0f, 1.0f}, {0, 255, 255, 255}},
    };
    for (const auto& c : cases) EXPECT_EQ(XRMeshChain::ToColor32(c.in), c.out);
}

TEST_F(XRMeshChainTest, UploadsOnlyTheMarkedChannels) {
    chain.RefreshMesh();  // no mesh yet: nothing happens
    EXPECT_FALSE(chain.mesh());

    chain.GenerateMesh(*owner, true, 2);
    const Engine::Mesh& m = *chain.mesh();
    // Whether None replaces the pending flags or adds nothing to them, the refresh that follows
    // leaves none pending, so the first case starts from a known state.
    chain.SetMeshDataDirty(MeshRefreshFlag::None);
    chain.RefreshMesh();  // clears the construction's All
    // Expected uploads per channel. Positions moves two counters, because uv1 goes up together
    // with the vertex positions; Sizes moves uv0, which holds the corner and size vectors.
    struct {
        MeshRefreshFlag flags;
        int positions, uv1, colors, uv0;
    } cases[] = {
        {MeshRefreshFlag::None, 0, 0, 0, 0},
        {MeshRefreshFlag::Positions, 1, 1, 0, 0},
        {MeshRefreshFlag::Colors, 0, 0, 1, 0},
        {MeshRefreshFlag::Sizes, 0, 0, 0, 1},
        {MeshRefreshFlag::Colors | MeshRefreshFlag::Sizes, 0, 0, 1, 1},
        {MeshRefreshFlag::All, 1, 1, 1, 1},
    };
    for (const auto& c : cases) {
        // The mesh's counters run on across the cases, so only the difference around one refresh
        // is compared.
        Engine::MeshUploadCounts before = m.uploadCounts();
        chain.SetMeshDataDirty(c.flags);
        chain.RefreshMesh();
        Engine::MeshUploadCounts after = m.uploadCounts();
        EXPECT_EQ(after.positions - before.positions, c.positions) << int(c.flags);
        EXPECT_EQ(after.uv1 - before.uv1, c.uv1) << int(c.flags);
        EXPECT_EQ(after.colors - before.colors, c.colors) << int(c.flags);
        EXPECT_EQ(after.uv0 - before.uv0, c.uv0) << int(c.flags);
        // A refresh uses up the flags; if they stayed set, the next case would upload the channels
        // of this one as well.
        EXPECT_EQ(chain.dataThatNeedsUpdate(), MeshRefreshFlag::None);
    }
}

// One chain rebuilt again and again, growing and shrinking across the 16-bit limit: each
// time every element has its own two triangles, whatever the list held before.
TEST_F(XRMeshChainTest, SwitchesTo32BitIndicesPastTheSixteenBitRange) {
    // The format follows the vertex count, not the highest index: 16384 elements have 65535 as
    // their highest index, which 16 bits could still hold, yet UInt32 is expected. The sizes
    // around 10077 change by one or two elements in both directions, and the step through 0 checks
    // that an emptied list is built up again.
    struct {
        int elements;
        Engine::IndexFormat format;
    } cases[] = {{16383, Engine::IndexFormat::UInt16},  // 65 532 vertices
                 {16384, Engine::IndexFormat::UInt32},  // 65 536 vertices
                 {10077, Engine::IndexFormat::UInt16}, {10076, Engine::IndexFormat::UInt16},
                 {10078, Engine::IndexFormat::UInt16}, {20000, Engine::IndexFormat::UInt32},
                 {19999, Engine::IndexFormat::UInt32}, {3, Engine::IndexFormat::UInt16},
                 {0, Engine::IndexFormat::UInt16},     {5, Engine::IndexFormat::UInt16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.elements << " elements");
        // With WrittenByCaller only the indices and the channel sizes are checked here, not the
        // values in the vertices.
        chain.GenerateMesh(*owner, true, c.elements, LineRendering::ChainContents::WrittenByCaller);
        EXPECT_EQ(chain.mesh()->indexFormat(), c.format);
        const std::vector<std::uint32_t>& indices = chain.mesh()->GetTriangles();
        ASSERT_EQ(indices.size(), std::size_t(c.elements) * 6);
        const std::uint32_t corners[6] = {0, 1, 2, 0, 2, 3};
        // Mismatches are counted and checked once, since 20000 elements have 120000 indices and a
        // check for each could flood the output.
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < indices.size(); ++i)
            wrong += indices[i] != std::uint32_t(i / 6 * 4 + corners[i % 6]);
        EXPECT_EQ(wrong, 0u);
        EXPECT_EQ(chain.mesh()->uv(0).size(), std::size_t(c.elements) * 4);
        EXPECT_EQ(chain.mesh()->uv(1).size(), std::size_t(c.elements) * 4);
    }
}

// The owner is moved, turned and scaled, so local and world coordinates of the same point differ
// and a mix-up of the two shows in the box.
TEST_F(XRMeshChainTest, BoundsFollowTheData) {
    owner->transform().SetPosition({10, 0, 0});
    owner->transform().SetRotation(Engine::Math::Euler(0, 90, 0));
    owner->transform().SetLocalScale({2, 2, 2});
    const Vector3 a(1, 2, 3), b(5, -1, 4);
    for (bool world : {false, true}) {
        for (bool center : {false, true}) {
            chain.SetWorldSpaceData(world);
            chain.centerAtRoot = center;
            chain.GenerateMesh(*owner, true, 2);
            chain.SetElementPipe(0, a, b);
            // Element 1 must be written too: GenerateMesh leaves its vertices at the origin, and
            // the box would stretch to include them.
            chain.SetElementPosition(1, b);
            chain.SetMeshDataDirty(MeshRefreshFlag::All);
            chain.RefreshMesh();
            Engine::Bounds bounds = chain.mesh()->bounds();
            SCOPED_TRACE(testing::Message() << "world " << world << " center " << center);
            // Local data gives the tight box whatever centerAtRoot says: here (1, -1, 3) to (5, 2,
            // 4).
            if (!world) {
                EXPECT_EQ(bounds.min(), glm::min(a, b));
                EXPECT_EQ(bounds.max(), glm::max(a, b));
                continue;
            }
            // With world data and centerAtRoot the box is centred on the owner's own origin, so it
            // can be larger than a tight fit but must still hold every vertex.
            if (center) {
                EXPECT_EQ(bounds.center, Vector3(0));
            }
            // Carried back into the world by the owner's transform, the box holds every
            // vertex, which is what culling needs.
            for (const Vector3& p : chain.vertices()) {
                // The vertices are in world space and the mesh bounds in the owner's local space,
                // so each point is taken back first. The 1e-4 slack absorbs rounding in the
                // inverse transform.
                Vector3 local = owner->transform().InverseTransformPoint(p);
                EXPECT_TRUE(glm::all(glm::lessThanEqual(bounds.min() - 1e-4f, local)) &&
                            glm::all(glm::lessThanEqual(local, bounds.max() + 1e-4f)))
                    << p;
            }
        }
    }
    // A box handed in by the writer is used as it is, until the next element write.
    chain.SetWorldSpaceData(false);
    chain.GenerateMesh(*owner, true, 2);
    chain.SetElementPipe(0, a, b);
    // Has to follow SetElementPipe, because an element write drops the box. Its centre lies far
    // from a and b, so finding it in the mesh proves that no refit took place.
    chain.SetPositionBounds(Engine::Bounds(Vector3(100), Vector3(1)));
    chain.RefreshMesh();
    EXPECT_EQ(chain.mesh()->bounds().center, Vector3(100));
    chain.SetElementPosition(1, b);
    // Nothing is marked at this point, as the refresh above used up the flags; the box is refitted
    // all the same.
    chain.RefreshMesh();
    EXPECT_EQ(chain.mesh()->bounds().max(), glm::max(a, b)) << "the write forgets the box";

    // With nothing marked the bounds are still refitted (and recentred).
    chain.SetWorldSpaceData(true);
    chain.centerAtRoot = true;
    // Puts a wrong box straight into the mesh, so a centre of 0 afterwards can only come from the
    // refresh.
    chain.mesh()->SetBounds(Engine::Bounds(Vector3(50), Vector3(1)));
    chain.RefreshMesh();
    EXPECT_EQ(chain.mesh()->bounds().center, Vector3(0));
}

}  // namespace
