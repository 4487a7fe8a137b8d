/*
 * Checks what an upload makes of a caller's mesh description: how raw scalars are converted, how
 * groups of faces become triangles with materials, and what remains after a refused or empty
 * upload. The fixture keeps a quad in vectors, describes it with mesh() and passes it to the
 * context's preprocessor, and the tests then inspect the geometry's own mesh record. The last
 * tests refill the vectors with generated strips and grids to reach the worker-thread threshold
 * and the simplifier.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

#include "geometric/geometric_audio_context.h"
#include "geometric/scalar_conversion.h"

namespace {

using kyxa::GeometricAudioContext;
using kyxa::MeshGeometryData;

// Raw bytes of values of one type, as an upload reads them.
template <class T>
std::vector<unsigned char> bytesOf(std::initializer_list<T> values) {
  std::vector<unsigned char> bytes(values.size() * sizeof(T));
  std::memcpy(bytes.data(), values.begin(), bytes.size());
  return bytes;
}

TEST(ScalarConversion, EveryTypeConvertsByValue) {
  struct Case {
    kyxAudioScalarType type;
    std::vector<unsigned char> bytes;
    float value;
  };
  // These values are exact in a float, so they can be compared for equality; 4000000000, for one,
  // is a multiple of 256, the float spacing at that size. The binary16 rows include the smallest
  // subnormal, 2^-24, and the largest finite value, 65504.
  const Case cases[] = {
      {KYX_AUDIO_SCALAR_INT8, bytesOf<std::int8_t>({-3}), -3.0f},
      {KYX_AUDIO_SCALAR_UINT8, bytesOf<std::uint8_t>({250}), 250.0f},
      {KYX_AUDIO_SCALAR_INT16, bytesOf<std::int16_t>({-300}), -300.0f},
      {KYX_AUDIO_SCALAR_UINT16, bytesOf<std::uint16_t>({60000}), 60000.0f},
      {KYX_AUDIO_SCALAR_INT32, bytesOf<std::int32_t>({-70000}), -70000.0f},
      {KYX_AUDIO_SCALAR_UINT32, bytesOf<std::uint32_t>({4000000000u}), 4e9f},
      {KYX_AUDIO_SCALAR_INT64, bytesOf<std::int64_t>({-5}), -5.0f},
      {KYX_AUDIO_SCALAR_UINT64, bytesOf<std::uint64_t>({1ull << 40}), 1099511627776.0f},
      {KYX_AUDIO_SCALAR_FLOAT16, bytesOf<std::uint16_t>({0x3C00}), 1.0f},
      {KYX_AUDIO_SCALAR_FLOAT16, bytesOf<std::uint16_t>({0xC000}), -2.0f},
      {KYX_AUDIO_SCALAR_FLOAT16, bytesOf<std::uint16_t>({0x0001}), std::ldexp(1.0f, -24)},
      {KYX_AUDIO_SCALAR_FLOAT16, bytesOf<std::uint16_t>({0x7BFF}), 65504.0f},
      {KYX_AUDIO_SCALAR_FLOAT16, bytesOf<std::uint16_t>({0x8000}), -0.0f},
      {KYX_AUDIO_SCALAR_FLOAT16, bytesOf<std::uint16_t>({0x7C00}), std::numeric_limits<float>::infinity()},
      {KYX_AUDIO_SCALAR_FLOAT16, bytesOf<std::uint16_t>({0xFC00}), -std::numeric_limits<float>::infinity()},
      {KYX_AUDIO_SCALAR_FLOAT32, bytesOf<float>({1.25f}), 1.25f},
      {KYX_AUDIO_SCALAR_FLOAT64, bytesOf<double>({-0.5}), -0.5f},
  };
  for (const Case& c : cases) {
    const float value = kyxa::readScalarAsFloat(c.bytes.data(), c.type);
    EXPECT_EQ(value, c.value) << c.type;
    // -0 equals 0, so only the sign bit shows whether the binary16 value 0x8000 kept its sign.
    EXPECT_EQ(std::signbit(value), std::signbit(c.value)) << c.type;
  }
  // NaN equals nothing, itself included, so these two cannot go through the table's comparison.
  for (std::uint16_t nan : {std::uint16_t(0x7E00), std::uint16_t(0xFFFF)}) EXPECT_TRUE(std::isnan(kyxa::halfToFloat(nan)));
  EXPECT_EQ(kyxa::scalarSize(11), 0u);
  // Indices widen by their own signedness: the byte 0xFF is -1 as INT8 and becomes 0xFFFFFFFF, yet
  // stays 255 as UINT8. A 64-bit index keeps its low 32 bits, so 0x100000007 reads as 7.
  EXPECT_EQ(kyxa::readIndex(bytesOf<std::uint8_t>({0xFF}).data(), KYX_AUDIO_SCALAR_INT8), 0xFFFFFFFFu);
  EXPECT_EQ(kyxa::readIndex(bytesOf<std::uint8_t>({0xFF}).data(), KYX_AUDIO_SCALAR_UINT8), 255u);
  EXPECT_EQ(kyxa::readIndex(bytesOf<std::int16_t>({-2}).data(), KYX_AUDIO_SCALAR_INT16), 0xFFFFFFFEu);
  EXPECT_EQ(kyxa::readIndex(bytesOf<std::uint64_t>({0x100000007ull}).data(), KYX_AUDIO_SCALAR_UINT64), 7u);
}

// A unit square of four vertices as one quad, and what the uploads compare against.
struct UploadFixture : ::testing::Test {
  GeometricAudioContext context{nullptr};
  kyxAudioGeometry_* geometry = context.createGeometry(KYX_AUDIO_GEOMETRY_MESH);
  MeshGeometryData& data = static_cast<kyxa::MeshGeometry*>(geometry)->mesh;
  std::vector<double> vertices{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
  std::vector<std::uint16_t> indices{0, 1, 2, 3};
  std::vector<kyxAudioMeshGroup> groups{{0, 1, 1, nullptr}};

  // The description borrows the vectors' storage, so take a new one after a vector is refilled or
  // grows.
  kyxAudioMesh mesh() const {
    kyxAudioMesh description{};
    description.vertices = {vertices.data(), 0, vertices.size() / 3, 0, KYX_AUDIO_SCALAR_FLOAT64};
    description.indices = {indices.data(), 0, indices.size(), KYX_AUDIO_SCALAR_UINT16};
    description.groups = groups.data();
    description.groupCount = groups.size();
    return description;
  }
  bool upload(const kyxAudioMesh& description) { return context.meshPreprocessor().uploadMesh(geometry, &description); }
};

TEST_F(UploadFixture, QuadsSplitIntoTwoTrianglesAndOtherFacesGiveNone) {
  kyxAudioMaterial_* material = context.createMaterial();
  groups.push_back({0, 1, 2, nullptr});   // face type 2: nothing
  groups.push_back({1, 1, 0, material});  // triangle (1, 2, 3)
  ASSERT_TRUE(upload(mesh()));
  EXPECT_EQ(data.ready.load(), 1u);
  EXPECT_EQ(data.version, 1u);
  ASSERT_EQ(data.triangles.size(), 3u);
  // The quad (0, 1, 2, 3) is cut along its 0-2 diagonal into (0, 1, 2) and (2, 3, 0), which keeps
  // its winding.
  const kyxa::BVH::Triangle expected[] = {{0, 1, 2}, {2, 3, 0}, {1, 2, 3}};
  const std::uint32_t materials[] = {0, 0, 1};  // the first two groups share the defaults' copy
  for (int t = 0; t < 3; ++t) {
    EXPECT_EQ(data.triangles[t], expected[t]) << t;
    EXPECT_EQ(data.triangleMaterials[t], materials[t]) << t;
  }
  EXPECT_EQ(data.materialCopies.size(), 2u);
  // There is one entry per distinct material, not per group: three groups give two entries, and
  // null stands for the defaults.
  EXPECT_EQ(data.groupMaterials, (std::vector<const kyxa::Material*>{nullptr, material}));
  ASSERT_EQ(data.vertexCount(), 4u);
  EXPECT_EQ(data.vertices[6], 1.0f);
  EXPECT_EQ(data.vertices[7], 1.0f);
  // The area table that samples the mesh as an emitter comes with it.
  EXPECT_EQ(data.areas.version(), data.version);
  EXPECT_FLOAT_EQ(data.areas.totalArea(), 1.5f);
}

TEST_F(UploadFixture, StridesAndOffsetsPickTheComponents) {
  // Two bytes before the first vertex; each vertex three binary16 components and a tag.
  std::vector<std::uint16_t> packed{0xAAAA, 0,      0,      0, 0xBBBB, 0x3C00, 0,      0, 0xBBBB,
                                    0x3C00, 0x3C00, 0,      0xBBBB, 0, 0x3C00, 0,      0xBBBB};
  kyxAudioMesh description = mesh();
  // Offset and stride are in bytes: 2 skips the leading 0xAAAA, and 8 spans three components and
  // the tag. 0x3C00 is 1 in binary16, while the tag 0xBBBB is about -0.97, so a tag taken for a
  // component would not pass as 0 or 1.
  description.vertices = {packed.data(), 2, 4, 8, KYX_AUDIO_SCALAR_FLOAT16};
  ASSERT_TRUE(upload(description));
  const float expected[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(data.vertices[i], expected[i]) << i;
}

TEST_F(UploadFixture, GroupMaterialsOfTheContextAreKeptAndCopied) {
  kyxAudioMaterial_* own = context.materials().slot(context.materials().acquire(&context));
  own->scattering.setPoint(4000.0f, 0.25f);
  GeometricAudioContext other(nullptr);
  kyxAudioMaterial_* foreign = other.materials().slot(other.materials().acquire(&other));
  // A material of another context is not kept: its group is treated as having none and gets the
  // defaults.
  groups = {{0, 1, 1, own}, {0, 1, 1, foreign}};
  ASSERT_TRUE(upload(mesh()));
  EXPECT_EQ(data.groupMaterials, (std::vector<const kyxa::Material*>{own, nullptr}));
  ASSERT_EQ(data.materialCopies.size(), 2u);
  EXPECT_EQ(data.materialCopies[0].source, own);
  EXPECT_EQ(data.materialCopies[0].sourceChanges, own->changes);
  EXPECT_EQ(data.materialCopies[0].material.scattering.points().size(), 2u);
  EXPECT_EQ(data.materialCopies[1].source, &data.materialCopies[1].material);  // a default of its own
}

TEST_F(UploadFixture, RefusedUploadsLeaveTheMeshAsItWas) {
  ASSERT_TRUE(upload(mesh()));
  struct Case {
    const char* name;
    void (*spoil)(kyxAudioMesh&, std::vector<kyxAudioMeshGroup>&);
  };
  // The indices reach vertex 3, so a vertex count of 3 puts that index out of range. The last case
  // asks for 0x5555556 triangles, whose indices number 0x10000002, just over the 0x10000000 used
  // as the excessive vertex count.
  const Case cases[] = {
      {"no vertices", [](kyxAudioMesh& m, auto&) { m.vertices.data = nullptr; }},
      {"no indices", [](kyxAudioMesh& m, auto&) { m.indices.data = nullptr; }},
      {"no groups", [](kyxAudioMesh& m, auto&) { m.groups = nullptr; }},
      {"unknown vertex type", [](kyxAudioMesh& m, auto&) { m.vertices.type = 11; }},
      {"float index type", [](kyxAudioMesh& m, auto&) { m.indices.type = KYX_AUDIO_SCALAR_FLOAT32; }},
      {"index beyond the vertices", [](kyxAudioMesh& m, auto&) { m.vertices.count = 3; }},
      {"too many vertices", [](kyxAudioMesh& m, auto&) { m.vertices.count = 0x10000000; }},
      {"too many triangles",
       [](kyxAudioMesh& m, auto& g) {
         g[0].faceCount = 0x5555556;
         g[0].faceType = 0;
         // The description still refers to the fixture's groups, so it has to be pointed at the
         // edited copy.
         m.groups = g.data();
       }},
  };
  for (const Case& c : cases) {
    kyxAudioMesh description = mesh();
    std::vector<kyxAudioMeshGroup> spoiled = groups;
    c.spoil(description, spoiled);
    EXPECT_FALSE(upload(description)) << c.name;
    EXPECT_EQ(data.ready.load(), 1u) << c.name;
    EXPECT_EQ(data.triangles.size(), 2u) << c.name;
    EXPECT_EQ(data.materialCopies.size(), 1u) << c.name;
    EXPECT_EQ(data.version, 1u) << c.name;
  }
  kyxAudioGeometry_* sphere = context.createGeometry(KYX_AUDIO_GEOMETRY_SPHERE);
  const kyxAudioMesh description = mesh();
  EXPECT_FALSE(context.meshPreprocessor().uploadMesh(sphere, &description));
  EXPECT_FALSE(context.meshPreprocessor().uploadMesh(nullptr, &description));
  EXPECT_FALSE(context.meshPreprocessor().uploadMesh(geometry, nullptr));
}

TEST_F(UploadFixture, AnEmptyUploadSucceedsAndLeavesTheMeshNotReady) {
  ASSERT_TRUE(upload(mesh()));
  groups[0].faceCount = 0;
  ASSERT_TRUE(upload(mesh()));
  // The old triangles are still in the arrays, so their size does not show that the mesh is empty;
  // code must test ready first.
  EXPECT_EQ(data.ready.load(), 0u);
  EXPECT_EQ(data.triangles.size(), 2u);  // the arrays stay
}

}  // namespace

namespace {

// A flat strip of n quads (2 n triangles) along x.
void strip(UploadFixture& f, std::uint16_t quads) {
  f.vertices.clear();
  f.indices.clear();
  // Each step along x adds a bottom vertex 2i and a top vertex 2i + 1, so quad 0 is (0, 2, 3, 1).
  // The highest index is 2 quads + 1, which fits 16 bits up to 32767 quads.
  for (std::uint16_t i = 0; i <= quads; ++i) f.vertices.insert(f.vertices.end(), {double(i), 0, 0, double(i), 1, 0});
  for (std::uint16_t i = 0; i < quads; ++i)
    f.indices.insert(f.indices.end(), {std::uint16_t(2 * i), std::uint16_t(2 * i + 2), std::uint16_t(2 * i + 3),
                                       std::uint16_t(2 * i + 1)});
  f.groups = {{0, quads, 1, nullptr}};
}

// A flat n x n grid of unit quads (2 n^2 triangles).
void grid(UploadFixture& f, std::uint16_t n) {
  f.vertices.clear();
  f.indices.clear();
  // Vertices lie in rows of n + 1, so for n = 16 the vertex (0, 1) has index 17. The indices fit
  // 16 bits up to n = 255.
  const auto at = [n](int x, int y) { return std::uint16_t(y * (n + 1) + x); };
  for (int y = 0; y <= n; ++y)
    for (int x = 0; x <= n; ++x) f.vertices.insert(f.vertices.end(), {double(x), double(y), 0});
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x)
      f.indices.insert(f.indices.end(), {at(x, y), at(x + 1, y), at(x + 1, y + 1), at(x, y + 1)});
  f.groups = {{0, std::uint64_t(n) * n, 1, nullptr}};
}

}  // namespace

TEST_F(UploadFixture, LargeUploadsWithParametersSetTheMeshWorkerThreads) {
  kyxa::kyxAudioMeshSimplificationParameters parameters{};
  parameters.threadCount = 2;
  // hardware_concurrency may return 0 when the number is not known, hence the floor of 1.
  const std::uint64_t hardware = std::max(1u, std::thread::hardware_concurrency());
  // A quad yields two triangles, so going from 2048 to 2049 quads steps from 4096 triangles, which
  // get no workers, to 4098, the next size a strip can have, which does.
  strip(*this, 2048);  // 4096 triangles
  const kyxAudioMesh small = mesh();
  ASSERT_TRUE(context.meshPreprocessor().uploadMesh(geometry, &small, &parameters));
  EXPECT_EQ(context.meshPreprocessor().pool().getThreadCount(), 0u);
  strip(*this, 2049);  // 4098 triangles
  const kyxAudioMesh large = mesh();
  ASSERT_TRUE(context.meshPreprocessor().uploadMesh(geometry, &large, &parameters));
  EXPECT_EQ(context.meshPreprocessor().pool().getThreadCount(), std::min<std::uint64_t>(2, hardware));
  ASSERT_TRUE(upload(large));  // without parameters: no workers
  EXPECT_EQ(context.meshPreprocessor().pool().getThreadCount(), 0u);
}

TEST_F(UploadFixture, SimplifyingUploadsCollapseAFlatGridKeepingItsBorder) {
  // The grid has 289 vertices in one plane, so removing an inner one leaves the surface unchanged
  // and within the tolerance.
  grid(*this, 16);
  kyxa::kyxAudioMeshSimplificationParameters parameters{};
  parameters.flags = 1;
  parameters.unitScale = 1.0f;
  parameters.tolerance = 0.01f;
  const kyxAudioMesh description = mesh();
  ASSERT_TRUE(context.meshPreprocessor().uploadMesh(geometry, &description, &parameters));
  EXPECT_EQ(data.ready.load(), 1u);
  EXPECT_LT(data.triangles.size(), 200u);  // of 512: the open border stays
  // Two triangles are the least that can cover a square. With all 64 border vertices kept, the
  // fewest possible would be 62.
  EXPECT_GE(data.triangles.size(), 2u);
  // The bounds start inverted so that the first vertex sets both. Exact values of 0 and 16 show
  // that no side was pulled in or pushed out.
  float lo[3] = {1e9f, 1e9f, 1e9f};
  float hi[3] = {-1e9f, -1e9f, -1e9f};
  for (std::uint64_t v = 0; v < data.vertexCount(); ++v)
    for (int a = 0; a < 3; ++a) {
      lo[a] = std::min(lo[a], data.vertices[3 * v + a]);
      hi[a] = std::max(hi[a], data.vertices[3 * v + a]);
    }
  EXPECT_EQ(lo[0], 0.0f);
  EXPECT_EQ(hi[0], 16.0f);
  EXPECT_EQ(lo[1], 0.0f);
  EXPECT_EQ(hi[1], 16.0f);
  for (std::uint64_t t = 0; t < data.triangles.size(); ++t) EXPECT_EQ(data.triangleMaterials[t], 0u);
  kyxAudioRayData ray{};
  // The ray starts 1 above the plane and points straight down; the hit distance comes back in
  // maximumDistance.
  ray.origin[0] = 7.3f;
  ray.origin[1] = 8.6f;
  ray.origin[2] = 1.0f;
  ray.direction[2] = -1.0f;
  ray.maximumDistance = 10.0f;
  ray.hitPrimitive = -1;
  EXPECT_TRUE(data.query.closestHit(ray));  // the query was rebuilt over the reduced mesh
  EXPECT_NEAR(ray.maximumDistance, 1.0f, 1e-5f);
}
