/*
 * Checks the Mesh container and the glTF loader that fills it. The first half sets or writes
 * channels on small meshes and reads back sizes, upload counts, dirty flags and bounds. The second
 * half builds models in memory as a JSON document plus raw bytes, writes them as .gltf or .glb
 * files into a fresh folder and loads them with LoadGltfMesh. Sound models must arrive mirrored
 * with their winding turned; broken ones must give a null mesh and an error text. The byte layout
 * in the helpers and the offsets in their JSON have to agree, so change both together.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <vector>

#include "platform/render/GltfLoader.h"
#include "platform/render/Mesh.h"
#include "tests/support/SourceDir.h"
#include "tests/support/TestFolder.h"

using namespace Engine;

namespace {

// Four positions, so 0 to 3 are the valid indices and 4 is the first one out of range. Many tests
// below rely on that count.
std::vector<Vector3> Square() {
    return {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
}

TEST(MeshTest, ChannelsMustMatchThePositions) {
    Mesh m;
    m.SetVertices(Square());
    // Three normals for four positions are refused, and so are five colours: a channel must have
    // exactly one value per vertex.
    EXPECT_FALSE(m.SetNormals(std::vector<Vector3>(3)));
    EXPECT_FALSE(m.SetColors(std::vector<Color32>(5)));
    EXPECT_FALSE(m.SetUVs(2, std::vector<Vector4>(4)));  // only channels 0 and 1
    // Vector3 values are widened to the stored Vector4 with w set to 0, so (1,2,3) reads back as
    // (1,2,3,0).
    EXPECT_TRUE(m.SetUVs(1, std::vector<Vector3>(4, Vector3(1, 2, 3))));
    EXPECT_EQ(m.uv(1)[0], Vector4(1, 2, 3, 0));
    EXPECT_EQ(m.uploadCounts().normals, 0);  // refused writes are not uploads
    EXPECT_EQ(m.uploadCounts().uv1, 1);

    // Fewer positions drop what no longer fits: the channels and out-of-range indices.
    ASSERT_TRUE(m.SetTriangles(std::vector<int>{0, 1, 2, 0, 2, 3}));
    const std::vector<Vector3> square = Square();
    // Going from 4 to 3 vertices leaves index 3 out of range. The whole list goes, including the
    // triangle 0, 1, 2 that would still fit.
    m.SetVertices(std::vector<Vector3>(square.begin(), square.begin() + 3));
    EXPECT_TRUE(m.uv(1).empty());
    EXPECT_TRUE(m.GetTriangles(0).empty());
}

TEST(MeshTest, IndicesAreCheckedAgainstVerticesAndFormat) {
    Mesh m;
    m.SetVertices(Square());
    EXPECT_FALSE(m.SetTriangles(std::vector<int>{0, 1, 4}));  // out of range
    EXPECT_FALSE(m.SetTriangles(std::vector<int>{0, 1}));     // not whole triangles
    EXPECT_FALSE(m.SetTriangles(std::vector<int>{0, -1, 2}));
    // The second argument is the sub-mesh index. Writing sub-mesh 2 on a new mesh makes the count
    // 3, with the ones before it left without triangles of their own.
    EXPECT_TRUE(m.SetTriangles(std::vector<int>{0, 1, 2}, 2));
    EXPECT_EQ(m.subMeshCount(), 3);  // grows to hold sub-mesh 2

    Mesh big;
    // 70000 vertices make index 69999 valid for the mesh but too large for 16 bits, whose highest
    // value is 65535. That separates the format check from the vertex check.
    big.SetVertices(std::vector<Vector3>(70000));
    EXPECT_FALSE(big.SetTriangles(std::vector<std::uint32_t>{0, 1, 69999}));  // 16-bit default
    ASSERT_TRUE(big.SetIndexFormat(IndexFormat::UInt32));
    ASSERT_TRUE(big.SetTriangles(std::vector<std::uint32_t>{0, 1, 69999}));
    // The refused change must leave the format as it was, or the index list would no longer fit
    // what the mesh claims to hold.
    EXPECT_FALSE(big.SetIndexFormat(IndexFormat::UInt16));  // would lose index 69999
    EXPECT_EQ(big.indexFormat(), IndexFormat::UInt32);
}

// The range checks look at every index, wherever the bad one lies (the first of a group
// of four, the last, or past the last whole group): a list of 3 to 9 indices, all 0 but one.
TEST(MeshTest, AnIndexOutOfRangeIsFoundWhereverItLies) {
    Mesh m;
    m.SetVertices(Square());
    Mesh big;
    big.SetVertices(std::vector<Vector3>(70000));
    ASSERT_TRUE(big.SetIndexFormat(IndexFormat::UInt32));
    // The sizes are multiples of three because a list must hold whole triangles. In groups of four
    // they leave 3, 2 and 1 indices over, so each length of remainder is covered.
    for (std::size_t size : {3u, 6u, 9u}) {
        for (std::size_t at = 0; at < size; ++at) {
            SCOPED_TRACE(testing::Message() << size << " indices, the bad one at " << at);
            std::vector<std::uint32_t> list(size, 0);
            // With four vertices, 4 is the smallest index that is out of range, so a check that is
            // off by one is caught.
            list[at] = 4;
            EXPECT_FALSE(m.SetTriangles(list)) << "past the vertices";
            list[at] = 69999;
            ASSERT_TRUE(big.SetTriangles(list));
            EXPECT_FALSE(big.SetIndexFormat(IndexFormat::UInt16)) << "past 16 bits";
            // 69999 vertices allow indices up to 69998, one less than the list holds, so the list
            // must be dropped. The count is put back to 70000 afterwards so that the next round
            // can set its list again.
            big.WriteVertices(69999);
            EXPECT_TRUE(big.GetTriangles().empty()) << "fewer vertices drop the list";
            big.WriteVertices(70000);
        }
    }
}

TEST(MeshTest, UploadCountersAndDirtyChannels) {
    Mesh m;
    m.MarkDynamic();
    m.SetVertices(Square());
    // Clears the mark left by SetVertices, so that the flags read below come from the colour
    // writes alone.
    m.ClearDirty();
    EXPECT_EQ(m.dirtyChannels(), 0u);
    m.SetColors(std::vector<Color>(4, Color::Red()));
    m.SetColors(std::vector<Color>(4, Color::Green()));
    EXPECT_EQ(m.dirtyChannels(), static_cast<std::uint32_t>(kChannelColors));
    // The counters keep counting across ClearDirty: one position write from before it and two
    // colour writes after it. Two writes to one channel count twice, although they set the same
    // dirty flag.
    EXPECT_EQ(m.uploadCounts(), (MeshUploadCounts{1, 0, 0, 0, 2, 0}));
    // The float colour is stored as bytes, with 1.0 becoming 255.
    EXPECT_EQ(m.colors32()[0], (Color32{0, 255, 0, 255}));
    EXPECT_TRUE(m.isDynamic());
    EXPECT_EQ(m.gpuUploads(), 1);
}

// Channels written in place: counted and marked like their setters, sized to the
// vertices, what no longer fits dropped, the bounds left alone.
TEST(MeshTest, WritableChannelsCountAsUploads) {
    Mesh m;
    m.SetVertices(Square());
    ASSERT_TRUE(m.SetTriangles(std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
    ASSERT_TRUE(m.SetColors(std::vector<Color32>(4)));
    // Bounds centred at 7 lie far from the square, whose own centre is (0.5, 0.5, 0), so a hidden
    // recalculation would show at once.
    m.SetBounds(Bounds(Vector3(7), Vector3(1)));
    m.ClearDirty();

    // The span looks straight into the mesh's storage; what is written through it is visible in
    // vertices() without a further call. The mesh cannot see such writes, so it counts and marks
    // the channel when the span is handed out.
    std::span<Vector3> p = m.WriteVertices(4);
    EXPECT_EQ(p.data(), m.vertices().data()) << "same size: the storage stays";
    p[2] = Vector3(9, 9, 9);
    EXPECT_EQ(m.vertices()[2], Vector3(9, 9, 9));
    EXPECT_EQ(m.bounds().center, Vector3(7)) << "the caller fits the bounds";
    // Channel 1 was empty until now, so asking to write it creates one zero value for each of the
    // four vertices.
    std::span<Vector4> uv = m.WriteUVs(1);
    ASSERT_EQ(uv.size(), 4u);
    EXPECT_EQ(uv[3], Vector4(0.0f));
    uv[3] = Vector4(1, 2, 3, 4);
    EXPECT_EQ(m.uv(1)[3], Vector4(1, 2, 3, 4));
    // A channel that does not exist gives an empty span. The totals below show that the attempt is
    // neither counted nor marked.
    EXPECT_TRUE(m.WriteUVs(2).empty());
    EXPECT_EQ(m.dirtyChannels(), static_cast<std::uint32_t>(kChannelPositions | kChannelUv1));
    // Positions were written twice, by SetVertices and WriteVertices(4); uv 1, the colours and the
    // indices once each. The refused request for channel 2 adds nothing.
    EXPECT_EQ(m.uploadCounts(), (MeshUploadCounts{2, 0, 0, 1, 1, 1}));

    // From 4 vertices to 2: colours and uvs no longer match the count, and the triangles use
    // indices 2 and 3, so all of them go.
    std::span<Vector3> two = m.WriteVertices(2);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(m.vertexCount(), 2);
    EXPECT_TRUE(m.colors32().empty());
    EXPECT_TRUE(m.uv(1).empty());
    EXPECT_TRUE(m.GetTriangles().empty()) << "indices past the vertices are dropped";
    EXPECT_EQ(m.WriteVertices(6)[5], Vector3(0.0f)) << "added positions at the origin";
}

TEST(MeshTest, InPlaceWritersForWholeRebuilds) {
    Mesh m;
    m.SetVertices(Square());
    // The two channels get different values, 1 and 2, so that a mix-up between them would be
    // noticed after the resize.
    ASSERT_TRUE(m.SetUVs(0, std::vector<Vector4>(4, Vector4(1))));
    ASSERT_TRUE(m.SetUVs(1, std::vector<Vector4>(4, Vector4(2))));
    ASSERT_TRUE(m.SetColors(std::vector<Color32>(4)));
    ASSERT_TRUE(m.SetTriangles(std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));

    // More vertices: the uvs grow with them (old values kept, new ones zero), the colours
    // are dropped as with any other vertex count, the indices stay (all still in range).
    ASSERT_EQ(m.WriteVerticesKeepingUVs(6).size(), 6u);
    ASSERT_EQ(m.uv(0).size(), 6u);
    ASSERT_EQ(m.uv(1).size(), 6u);
    EXPECT_EQ(m.uv(0)[3], Vector4(1));
    EXPECT_EQ(m.uv(1)[3], Vector4(2));
    EXPECT_EQ(m.uv(0)[5], Vector4(0));
    EXPECT_TRUE(m.colors32().empty());
    EXPECT_EQ(m.GetTriangles().size(), 6u);
    // Fewer: the uvs are cut to the count, indices past the vertices drop their list.
    m.WriteVerticesKeepingUVs(3);
    EXPECT_EQ(m.uv(0).size(), 3u);
    EXPECT_EQ(m.uv(1)[2], Vector4(2));
    EXPECT_TRUE(m.GetTriangles().empty());
    // A channel that was empty stays empty.
    Mesh plain;
    plain.SetVertices(Square());
    plain.WriteVerticesKeepingUVs(8);
    EXPECT_TRUE(plain.uv(0).empty());
    EXPECT_TRUE(plain.uv(1).empty());

    // Index lists written in place: sized (values kept, added ones zero), the sub-mesh
    // count grows to hold them, and each write counts as one upload.
    m.SetVertices(Square());
    // Only indices 0 to 2 are used at first, so the three values added by the resize below can be
    // told from the old ones.
    ASSERT_TRUE(m.SetTriangles(std::vector<std::uint32_t>{0, 1, 2}));
    m.ClearDirty();
    // The count so far is kept and subtracted later, because the lists set above have already been
    // counted.
    const int uploads = m.uploadCounts().indices;
    // The caller fills the span after this call has returned, so the mesh cannot check the values
    // then. The second argument is the bound the caller promises instead: with 4, indices up to 3
    // may be written.
    std::span<std::uint32_t> list = m.WriteTriangles(6, 4);
    ASSERT_EQ(list.size(), 6u);
    EXPECT_EQ(list[2], 2u);
    EXPECT_EQ(list[5], 0u);
    list[5] = 3;
    EXPECT_EQ(m.GetTriangles()[5], 3u);
    // The third argument picks the sub-mesh; writing sub-mesh 1 raises the count to 2. Its three
    // indices are left at zero, which matters when the vertices shrink below.
    EXPECT_EQ(m.WriteTriangles(3, 4, 1).size(), 3u);
    EXPECT_EQ(m.subMeshCount(), 2);
    // A negative sub-mesh gives an empty span and is not counted, so the difference below is 2
    // after three calls.
    EXPECT_TRUE(m.WriteTriangles(3, 4, -1).empty());
    EXPECT_EQ(m.uploadCounts().indices - uploads, 2);
    EXPECT_EQ(m.dirtyChannels(), static_cast<std::uint32_t>(kChannelIndices));
    // Fewer vertices than a list's bound: the list is looked through, and dropped only
    // when it holds an index past them.
    m.WriteVertices(3);
    EXPECT_TRUE(m.GetTriangles(0).empty()) << "index 3 of 3 vertices";
    // This list was promised the bound 4 as well, but holds only zeros, so it survives the cut to
    // 3 vertices. A mesh that went by the bound alone would have dropped it.
    EXPECT_EQ(m.GetTriangles(1).size(), 3u);
    // Here the bound is 3 and the highest index is 2. Three vertices are just enough for it; the
    // following cut to two is what drops the list.
    std::span<std::uint32_t> small = m.WriteTriangles(3, 3);
    small[0] = 0, small[1] = 1, small[2] = 2;
    m.WriteVertices(3);
    m.WriteVertices(2);
    EXPECT_TRUE(m.GetTriangles(0).empty()) << "index 2 of 2 vertices";
}

TEST(MeshTest, BoundsFollowThePositions) {
    Mesh m;
    // Worked through: x runs from -1 to 3, so its centre is 1 and its extent 2; y runs from 0 to
    // 5, giving 2.5 and 2.5; z runs from -2 to 2, giving 0 and 2. Extents are half the size.
    m.SetVertices(std::vector<Vector3>{{-1, 0, 2}, {3, 5, -2}});
    EXPECT_EQ(m.bounds().center, Vector3(1, 2.5f, 0));
    EXPECT_EQ(m.bounds().extents, Vector3(2, 2.5f, 2));
    // Bounds set by hand stand until they are recalculated, which brings back the values that
    // follow from the positions.
    m.SetBounds(Bounds(Vector3(0), Vector3(1)));
    m.RecalculateBounds();
    EXPECT_EQ(m.bounds().extents, Vector3(2, 2.5f, 2));
}

// For each built-in mesh: its size, and that every triangle is wound clockwise seen from
// outside (its face normal agrees with its vertex normals), which is what culling keeps.
TEST(MeshTest, BuiltinMeshesHaveTheirSizeAndOutwardFaces) {
    struct Case {
        const char* name;
        Vector3 size;
    };
    for (const Case& c :
         {Case{"cube", {1, 1, 1}}, Case{"Sphere", {1, 1, 1}}, Case{"plane", {10, 0, 10}},
          Case{"quad", {1, 1, 0}}, Case{"cylinder", {1, 2, 1}}}) {
        SCOPED_TRACE(c.name);
        auto m = CreateBuiltinMesh(c.name);
        ASSERT_NE(m, nullptr);
        // A flat mesh has size 0 along one axis, y for the plane and z for the quad. The tolerance
        // leaves room for the rounding of the curved shapes.
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(m->bounds().size()[i], c.size[i], 1e-3f);
        EXPECT_EQ(m->normals().size(), m->vertices().size());
        EXPECT_EQ(m->uv(0).size(), m->vertices().size());
        const auto& t = m->GetTriangles(0);
        ASSERT_FALSE(t.empty());
        for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
            const Vector3 a = m->vertices()[t[i]], b = m->vertices()[t[i + 1]],
                          d = m->vertices()[t[i + 2]];
            // The cross product gives the side the triangle faces. For (0,0,0), (0,1,0), (1,1,0)
            // it is (0,0,-1); swapping the last two corners turns it to (0,0,1).
            const Vector3 face = glm::cross(b - a, d - a);
            // A triangle with almost no area has no usable direction, and its product with the
            // normals would be about 0, failing the check below for no good reason.
            if (glm::length(face) < 1e-8f) continue;  // a sphere's pole
            // The sum is not normalised, since only the sign of the dot product is looked at.
            const Vector3 n = m->normals()[t[i]] + m->normals()[t[i + 1]] + m->normals()[t[i + 2]];
            ASSERT_GT(glm::dot(face, n), 0.0f) << "triangle " << i / 3;
        }
    }
    EXPECT_EQ(CreateBuiltinMesh("teapot"), nullptr);
}

TEST(MeshTest, BlendShapesByName) {
    Mesh m;
    m.SetVertices(Square());
    // Three offsets for four vertices are refused and leave no entry behind, which is why the next
    // shape gets index 0.
    EXPECT_FALSE(m.AddBlendShape({"Short", std::vector<Vector3>(3), {}}));
    ASSERT_TRUE(m.AddBlendShape({"Normal", std::vector<Vector3>(4, Vector3(0, 1, 0)), {}}));
    EXPECT_EQ(m.GetBlendShapeIndex("Normal"), 0);
    // Names are compared with their case, and -1 means that no shape has the name.
    EXPECT_EQ(m.GetBlendShapeIndex("normal"), -1);
    EXPECT_EQ(m.GetBlendShapeName(0), "Normal");
    EXPECT_EQ(m.GetBlendShapeName(5), "");
}

// ---- glTF ---------------------------------------------------------------------------------

std::string Base64(const std::vector<unsigned char>& bytes) {
    // The 64 characters stand in the order of their values, so a six-bit number is directly the
    // position of its character.
    static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Takes three bytes at a time as one 24-bit number and writes it as four characters of six
    // bits. Bytes lacking at the end count as zero and their characters become '='. One last byte
    // of 0 thus gives "AA==", and two give "AAA=".
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        unsigned v = bytes[i] << 16;
        if (i + 1 < bytes.size()) v |= bytes[i + 1] << 8;
        if (i + 2 < bytes.size()) v |= bytes[i + 2];
        out += k[(v >> 18) & 63];
        out += k[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? k[(v >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? k[v & 63] : '=';
    }
    return out;
}

// Appends the values as they lie in memory, without padding between calls, so offsets are simply
// the sum of what was put before. T must be a plain type such as float or an integer. glTF stores
// numbers with the low byte first, so the result is right on machines that do the same.
template <class T>
void Put(std::vector<unsigned char>& out, const std::vector<T>& values) {
    const auto* p = reinterpret_cast<const unsigned char*>(values.data());
    out.insert(out.end(), p, p + values.size() * sizeof(T));
}

// One triangle with a morph target "Normal" that lifts every vertex by 1 in y.
std::string TriangleGltf() {
    // The order of the three blocks fixes the offsets in the buffer views: 0, then 36, then 72,
    // with 36 + 36 + 6 = 78 bytes in all. Nine floats take 36 bytes and three 16-bit indices take
    // 6.
    std::vector<unsigned char> bin;
    Put(bin, std::vector<float>{1, 0, 0, 0, 1, 0, 0, 0, 0});  // positions, 36 bytes
    Put(bin, std::vector<float>{0, 1, 0, 0, 1, 0, 0, 1, 0});  // morph offsets, 36 bytes
    Put(bin, std::vector<std::uint16_t>{0, 1, 2});            // indices, 6 bytes
    return R"({"asset": {"version": "2.0"},
      "buffers": [{"byteLength": 78, "uri": "data:application/octet-stream;base64,)" +
           Base64(bin) + R"("}],
      "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36},
                      {"buffer": 0, "byteOffset": 36, "byteLength": 36},
                      {"buffer": 0, "byteOffset": 72, "byteLength": 6}],
      "accessors": [
        {"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0,0,0], "max": [1,1,0]},
        {"bufferView": 1, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0,1,0], "max": [0,1,0]},
        {"bufferView": 2, "componentType": 5123, "count": 3, "type": "SCALAR"}],
      "meshes": [{"name": "Water", "extras": {"targetNames": ["Normal"]},
        "primitives": [{"attributes": {"POSITION": 0}, "indices": 2, "targets": [{"POSITION": 1}]}]}]})";
}

TEST(MeshTest, GltfMeshIsMirroredIntoOurSpaceWithItsBlendShapes) {
    const auto folder = TestSupport::FreshTestFolder("vospera-gltf");
    std::ofstream(folder / "tri.gltf") << TriangleGltf();

    std::string error;
    auto mesh = LoadGltfMesh(folder / "tri.gltf", "", &error);
    ASSERT_NE(mesh, nullptr) << error;
    EXPECT_EQ(mesh->name(), "Water");
    ASSERT_EQ(mesh->vertexCount(), 3);
    EXPECT_EQ(mesh->vertices()[0], Vector3(-1, 0, 0));                        // x mirrored
    // Mirroring one axis turns every triangle round, so the loader swaps the last two corners: 0,
    // 1, 2 in the file becomes 0, 2, 1.
    EXPECT_EQ(mesh->GetTriangles(0), (std::vector<std::uint32_t>{0, 2, 1}));  // clockwise
    // Normals were made; the surface still faces +z, as it did in the file.
    ASSERT_EQ(mesh->normals().size(), 3u);
    EXPECT_NEAR(mesh->normals()[0].z, 1.0f, 1e-5f);
    ASSERT_EQ(mesh->GetBlendShapeIndex("Normal"), 0);
    // The offset points along y only, so the mirrored x axis leaves it as it was in the file.
    EXPECT_EQ(mesh->blendShapes()[0].deltaPositions[2], Vector3(0, 1, 0));

    // A mesh name the file does not have is an error; the loader does not fall back to the mesh
    // that is there.
    EXPECT_EQ(LoadGltfMesh(folder / "tri.gltf", "Other", &error), nullptr);
    EXPECT_NE(error.find("no mesh"), std::string::npos);
    std::ofstream(folder / "bad.gltf") << "{ not json";
    // The error argument may be left out, and a failed load still answers with null.
    EXPECT_EQ(LoadGltfMesh(folder / "bad.gltf", ""), nullptr);
    EXPECT_EQ(LoadGltfMesh(folder / "missing.glb", ""), nullptr);
}

// ---- hostile glTF files -----------------------------------------------------------------

using Json = nlohmann::json;

// A triangle with normals and indices, every offset right; the cases below break one thing.
struct TriangleModel {
    // The JSON and the bytes are kept apart so that a case can change an offset, a count or a
    // reference without touching the data, or the other way round. They are joined only when a
    // file is written.
    Json doc;
    std::vector<unsigned char> bin;
};

// The index view and its accessor are fixed at three 16-bit indices, so a caller must pass exactly
// three. Passing other values is how a test gets an index past the vertices, because indices live
// in the bytes and not in the JSON.
TriangleModel SoundTriangle(const std::vector<std::uint16_t>& indices = {0, 1, 2}) {
    TriangleModel m;
    Put(m.bin, std::vector<float>{1, 0, 0, 0, 1, 0, 0, 0, 0});  // positions, bytes 0-36
    Put(m.bin, std::vector<float>{0, 0, 1, 0, 0, 1, 0, 0, 1});  // normals, bytes 36-72
    Put(m.bin, indices);                                        // indices, bytes 72-78
    m.doc = Json::parse(R"({"asset": {"version": "2.0"},
      "buffers": [{"byteLength": 78}],
      "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36},
                      {"buffer": 0, "byteOffset": 36, "byteLength": 36},
                      {"buffer": 0, "byteOffset": 72, "byteLength": 6}],
      "accessors": [
        {"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0,0,0], "max": [1,1,0]},
        {"bufferView": 1, "componentType": 5126, "count": 3, "type": "VEC3"},
        {"bufferView": 2, "componentType": 5123, "count": 3, "type": "SCALAR"}],
      "meshes": [{"name": "Tri",
        "primitives": [{"attributes": {"POSITION": 0, "NORMAL": 1}, "indices": 2}]}]})");
    return m;
}

// The .gltf text, its buffer inline.
std::string GltfText(const TriangleModel& m) {
    // Works on a copy, so the same model can be written again in the other format. A uri that a
    // test has already set is kept, which is how a model comes to name an external buffer file.
    Json doc = m.doc;
    if (!doc["buffers"][0].contains("uri"))
        doc["buffers"][0]["uri"] = "data:application/octet-stream;base64," + Base64(m.bin);
    return doc.dump();
}

// The .glb bytes: header, JSON chunk, BIN chunk (buffer 0).
std::vector<unsigned char> GlbBytes(const TriangleModel& m) {
    // Chunks in a .glb must end on a multiple of four bytes. The JSON is filled up with spaces,
    // which a parser skips, and the buffer with zeros: 78 bytes become 80, while the document
    // still says 78.
    std::string json = m.doc.dump();
    while (json.size() % 4 != 0) json += ' ';
    std::vector<unsigned char> bin = m.bin;
    while (bin.size() % 4 != 0) bin.push_back(0);
    std::vector<unsigned char> out;
    // Appends one 32-bit number to the output; the header and both chunk headers are made of
    // these.
    const auto u32 = [&](std::uint32_t v) { Put(out, std::vector<std::uint32_t>{v}); };
    out.insert(out.end(), {'g', 'l', 'T', 'F'});
    u32(2);
    // The total covers the 12-byte file header and, for each chunk, its 8-byte header and its
    // padded content. It has to be worked out after the padding, or the lengths would not match
    // the bytes that follow.
    u32(static_cast<std::uint32_t>(12 + 8 + json.size() + 8 + bin.size()));
    u32(static_cast<std::uint32_t>(json.size()));
    u32(0x4E4F534A);  // "JSON"
    out.insert(out.end(), json.begin(), json.end());
    u32(static_cast<std::uint32_t>(bin.size()));
    u32(0x004E4942);  // "BIN"
    out.insert(out.end(), bin.begin(), bin.end());
    return out;
}

// Binary mode keeps the bytes as they are; text mode would change line ends on Windows. The
// temporary stream closes with the statement, so the file can be read as soon as this returns.
void WriteBytes(const std::filesystem::path& file, const std::vector<unsigned char>& bytes) {
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

TEST(MeshTest, SoundGltfAndGlbFilesLoad) {
    const auto folder = TestSupport::FreshTestFolder("vospera-gltf-sound");
    const TriangleModel m = SoundTriangle();
    std::ofstream(folder / "tri.gltf") << GltfText(m);
    WriteBytes(folder / "tri.glb", GlbBytes(m));
    // A buffer file beside the .gltf is read.
    WriteBytes(folder / "tri.bin", m.bin);
    TriangleModel external = m;
    // Setting the uri first stops GltfText from placing the buffer inline, so this model can load
    // only by reading tri.bin, which is looked up next to the .gltf.
    external.doc["buffers"][0]["uri"] = "tri.bin";
    std::ofstream(folder / "external.gltf") << GltfText(external);
    for (const char* name : {"tri.gltf", "tri.glb", "external.gltf"}) {
        std::string error;
        auto mesh = LoadGltfMesh(folder / name, "", &error);
        ASSERT_NE(mesh, nullptr) << name << ": " << error;
        EXPECT_EQ(mesh->vertexCount(), 3) << name;
        // The normal has x = 0, so mirroring leaves it at (0,0,1). All three containers must give
        // the same mesh.
        EXPECT_EQ(mesh->normals().at(0), Vector3(0, 0, 1)) << name;
        EXPECT_EQ(mesh->GetTriangles(0), (std::vector<std::uint32_t>{0, 2, 1})) << name;
    }
}

// The project's own models pass the checks.
TEST(MeshTest, TheProjectsModelsLoad) {
    int models = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(
             TestSupport::SourceDir() / "scenes" / "assets")) {
        const auto extension = entry.path().extension();
        if (extension != ".gltf" && extension != ".glb") continue;
        ++models;
        std::string error;
        EXPECT_NE(LoadGltfMesh(entry.path(), "", &error), nullptr) << error;
    }
    // Without a lowest count the test would pass on a folder with no models in it, as the loop
    // would check nothing.
    EXPECT_GE(models, 2);
}

// Every index and range a file gives is checked: a bad one is an error naming the file and
// what is wrong, never a read outside what the file holds.
TEST(MeshTest, HostileGltfFilesAreRefusedWithTheReason) {
    const auto folder = TestSupport::FreshTestFolder("vospera-gltf-bad");
    std::filesystem::create_directories(folder / "models");
    // A sound buffer really exists one level above the models folder, so the case that names it is
    // refused for where the file lies and not because it is absent.
    WriteBytes(folder / "outside.bin", SoundTriangle().bin);
    // Wraps a 0 in 100 arrays, well past the 64 levels the loader accepts.
    std::string deep = "0";
    for (int i = 0; i < 100; ++i) deep = "[" + deep + "]";

    struct Case {
        // Each case changes a fresh sound model in one respect, and expected is a piece of the
        // message that must come back. Matching the text shows that the right check answered, not
        // just some later one.
        const char* name;
        std::function<void(TriangleModel&)> change;
        const char* expected;
    };
    // The numbers in the messages follow from the sound model. A view at byte 72 with length 600
    // ends at 672 of 78. Four positions of 12 bytes need 48 of 36. Three normals from byte 28 end
    // at 64 of 36. The huge count is 2 to the power 62; times 12 it wraps to 0 in 64 bits, so a
    // check that simply multiplied would let it through.
    const std::vector<Case> cases = {
        {"position accessor missing",
         [](auto& m) { m.doc["meshes"][0]["primitives"][0]["attributes"]["POSITION"] = 9; },
         "POSITION: accessor 9 does not exist (the file has 3 accessors)"},
        {"no positions",
         [](auto& m) { m.doc["meshes"][0]["primitives"][0]["attributes"].erase("POSITION"); },
         "has no positions"},
        {"normal accessor missing",
         [](auto& m) { m.doc["meshes"][0]["primitives"][0]["attributes"]["NORMAL"] = 3; },
         "NORMAL: accessor 3 does not exist"},
        {"indices accessor missing",
         [](auto& m) { m.doc["meshes"][0]["primitives"][0]["indices"] = 5; },
         "indices accessor out of bounds"},  // the parser checks this one
        {"morph target accessor missing",
         [](auto& m) {
             // Accessor 7 is named only by the morph target; the positions, normals and indices
             // stay sound, so the message has to come from the target.
             m.doc["meshes"][0]["primitives"][0]["targets"] = Json::parse(R"([{"POSITION": 7}])");
         },
         "target 0 POSITION: accessor 7 does not exist"},
        {"buffer view missing", [](auto& m) { m.doc["accessors"][0]["bufferView"] = 8; },
         "accessor 0 names buffer view 8, which does not exist (the file has 3 buffer views)"},
        {"no buffer view", [](auto& m) { m.doc["accessors"][1].erase("bufferView"); },
         "accessor 1 has no buffer view"},
        {"buffer missing", [](auto& m) { m.doc["bufferViews"][1]["buffer"] = 4; },
         "buffer view 1 names buffer 4, which does not exist (the file has 1 buffers)"},
        {"view past its buffer", [](auto& m) { m.doc["bufferViews"][2]["byteLength"] = 600; },
         "buffer view 2 covers bytes 72 to 672 of buffer 0, which has 78"},
        {"view starts past its buffer",
         [](auto& m) { m.doc["bufferViews"][2]["byteOffset"] = 4000000000; },
         "buffer view 2 covers bytes 4000000000"},
        {"count past the view", [](auto& m) { m.doc["accessors"][0]["count"] = 4; },
         "accessor 0 reads 4 elements of 12 bytes 12 apart from byte 0 of buffer view 0, which has "
         "36"},
        {"count that overflows",
         [](auto& m) { m.doc["accessors"][0]["count"] = 4611686018427387904ull; },
         "accessor 0 reads 4611686018427387904 elements"},
        {"offset past the view", [](auto& m) { m.doc["accessors"][1]["byteOffset"] = 28; },
         "accessor 1 reads 3 elements of 12 bytes 12 apart from byte 28 of buffer view 1"},
        {"stride shorter than an element",
         [](auto& m) { m.doc["bufferViews"][0]["byteStride"] = 4; },
         "buffer view 0 has a stride of 4 bytes, less than the element size of accessor 0 (12)"},
        {"positions as floats of another shape",
         [](auto& m) { m.doc["accessors"][0]["type"] = "VEC2"; },
         "POSITION: accessor 0 has an element type not allowed here"},
        {"indices as floats", [](auto& m) { m.doc["accessors"][2]["componentType"] = 5126; },
         "indices: accessor 2 has component type 5126, not allowed here"},
        {"normals fewer than positions", [](auto& m) { m.doc["accessors"][1]["count"] = 2; },
         "NORMAL: accessor 1 has 2 elements, the positions 3"},
        {"sparse accessor",
         [](auto& m) {
             // The views named here exist, so the accessor is refused for being sparse and not for
             // a bad reference.
             m.doc["accessors"][1]["sparse"] = Json::parse(R"({"count": 1,
              "indices": {"bufferView": 2, "componentType": 5123}, "values": {"bufferView": 1}})");
         },
         "accessor 1 is sparse"},
        {"joints without weights",
         [](auto& m) { m.doc["meshes"][0]["primitives"][0]["attributes"]["JOINTS_0"] = 2; },
         "JOINTS_0: accessor 2 has an element type not allowed here"},
        {"index past the vertices",
         [](auto& m) {
             // The whole model is made anew because the index values are in the bytes. With three
             // vertices, 3 is the first index past the end.
             m = SoundTriangle({0, 1, 3});
         },
         "index 2 is 3, past its 3 vertices"},
        {"index far past the vertices",
         [](auto& m) {
             // The largest value 16 bits can hold, placed in the middle, so the message must give
             // position 1 and not the end of the list.
             m = SoundTriangle({0, 65535, 2});
         },
         "index 1 is 65535, past its 3 vertices"},
        {"indices that are no whole triangles", [](auto& m) { m.doc["accessors"][2]["count"] = 2; },
         "has 2 indices, not whole triangles"},
        {"buffer file outside the model's folder",
         [](auto& m) { m.doc["buffers"][0]["uri"] = "../outside.bin"; }, "outside.bin"},
        {"buffer file that is a device",
         [](auto& m) { m.doc["buffers"][0]["uri"] = "../../../../../../../../dev/zero"; },
         "dev/zero"},
        {"JSON nested too deep", [&](auto& m) { m.doc["meshes"][0]["extras"] = Json::parse(deep); },
         "nests deeper than 64 levels"},
    };
    for (const Case& c : cases) {
        TriangleModel m = SoundTriangle();
        c.change(m);
        // The same change is tried in both containers, and both must give the same reason, since
        // the checks on accessors and views do not depend on where the buffer came from.
        for (const bool binary : {false, true}) {
            // A .glb carries its buffer in the file: the cases about buffer files are for .gltf.
            if (binary && m.doc["buffers"][0].contains("uri")) continue;
            // Every case writes over the same file, so the name in the error is the same
            // throughout and the case name is added to tell failures apart.
            const std::filesystem::path file =
                folder / "models" / (binary ? "bad.glb" : "bad.gltf");
            if (binary) {
                WriteBytes(file, GlbBytes(m));
            } else {
                std::ofstream(file) << GltfText(m);
            }
            std::string error;
            EXPECT_EQ(LoadGltfMesh(file, "", &error), nullptr) << c.name;
            EXPECT_NE(error.find(file.string()), std::string::npos) << c.name << ": " << error;
            EXPECT_NE(error.find(c.expected), std::string::npos) << c.name << ": " << error;
        }
    }
}

// Primitives may share accessors, so a small file can name a huge mesh; what a mesh may hold
// is bounded before any of it is read.
TEST(MeshTest, SharedAccessorsCannotMultiplyAMeshPastItsBounds) {
    const auto folder = TestSupport::FreshTestFolder("vospera-gltf-shared");
    struct Case {
        const char* name;
        // These counts multiply: the mesh holds vertices times primitives, and likewise for
        // indices, while the file stores each accessor once.
        std::size_t vertices, primitives, targets, indices;  // indices 0: none
        const char* expected;                                // empty: it loads
    };
    // Each refused case is the first count past its limit. 1024 primitives of 4095 vertices make
    // 4193280, still under 4194304, and 1025 make 4197375. 1024 lists of 16383 indices make
    // 16776192, and one more passes 16777216. 4097 morph targets of 4095 vertices make 16777215,
    // one below the limit.
    const std::vector<Case> cases = {
        {"two primitives on one accessor", 3, 2, 1, 3, ""},
        {"vertices", 4095, 1025, 0, 0, "the mesh has 4197375 vertices, more than 4194304"},
        {"indices", 3, 1025, 0, 16383, "the mesh has 16792575 indices, more than 16777216"},
        {"morph targets", 4095, 1, 4098, 0,
         "the mesh's 4098 morph targets of 4095 vertices are more than 16777216 values"},
    };
    for (const Case& c : cases) {
        // Twelve bytes for a position and two for an index, all zero. Every index is then 0 and
        // valid, so nothing but the size can be the reason for a refusal.
        std::vector<unsigned char> bin(c.vertices * 12 + c.indices * 2, 0);
        Json doc = Json::parse(R"({"asset": {"version": "2.0"}, "meshes": [{"primitives": []}]})");
        doc["buffers"] =
            Json::array({{{"byteLength", bin.size()},
                          {"uri", "data:application/octet-stream;base64," + Base64(bin)}}});
        doc["bufferViews"] = Json::array({{{"buffer", 0}, {"byteLength", c.vertices * 12}}});
        doc["accessors"] = Json::array({{{"bufferView", 0},
                                         {"componentType", 5126},
                                         {"count", c.vertices},
                                         {"type", "VEC3"}}});
        Json primitive = {{"attributes", {{"POSITION", 0}}}};
        if (c.indices > 0) {
            // The indices follow the positions in the same buffer, as view 1 and accessor 1.
            // Without indices neither is added and the primitive names none.
            doc["bufferViews"].push_back(
                {{"buffer", 0}, {"byteOffset", c.vertices * 12}, {"byteLength", c.indices * 2}});
            doc["accessors"].push_back({{"bufferView", 1},
                                        {"componentType", 5123},
                                        {"count", c.indices},
                                        {"type", "SCALAR"}});
            primitive["indices"] = 1;
        }
        // Every morph target points at accessor 0, the positions themselves, so thousands of them
        // add only a few characters of JSON each and no buffer bytes.
        primitive["targets"] = Json::array();
        for (std::size_t t = 0; t < c.targets; ++t)
            primitive["targets"].push_back({{"POSITION", 0}});
        for (std::size_t i = 0; i < c.primitives; ++i)
            doc["meshes"][0]["primitives"].push_back(primitive);
        std::ofstream(folder / "shared.gltf") << doc.dump();
        std::string error;
        const auto mesh = LoadGltfMesh(folder / "shared.gltf", "", &error);
        if (*c.expected == '\0') {
            ASSERT_NE(mesh, nullptr) << c.name << ": " << error;
            // Sharing as such is allowed: two primitives on the same three positions give 6
            // vertices, as each primitive gets its own copies.
            EXPECT_EQ(static_cast<std::size_t>(mesh->vertexCount()), c.vertices * c.primitives);
            continue;
        }
        EXPECT_EQ(mesh, nullptr) << c.name;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.name << ": " << error;
    }
}

TEST(MeshTest, BrokenGlbContainersAreRefused) {
    const auto folder = TestSupport::FreshTestFolder("vospera-glb-bad");
    // One sound file is cut at different places, so its header still announces the full length
    // while the bytes end early.
    const std::vector<unsigned char> sound = GlbBytes(SoundTriangle());
    // The file header takes 12 bytes and the JSON chunk's header 8 more, so a cut at 40 leaves 20
    // bytes of JSON. Taking 8 bytes off the end leaves 72 of the 80 in the buffer chunk. The last
    // case has the four-byte mark and nothing after it.
    const std::vector<std::pair<const char*, std::vector<unsigned char>>> cases = {
        {"header only", {sound.begin(), sound.begin() + 12}},
        {"cut in its JSON", {sound.begin(), sound.begin() + 40}},
        {"cut in its buffer", {sound.begin(), sound.end() - 8}},
        {"mark only", {'g', 'l', 'T', 'F'}},
    };
    for (const auto& [name, bytes] : cases) {
        WriteBytes(folder / "bad.glb", bytes);
        std::string error;
        EXPECT_EQ(LoadGltfMesh(folder / "bad.glb", "", &error), nullptr) << name;
        // Only the file name at the head of the message is checked here, not the wording of the
        // reason.
        EXPECT_NE(error.find("bad.glb: "), std::string::npos) << name << ": " << error;
    }
}

}  // namespace
