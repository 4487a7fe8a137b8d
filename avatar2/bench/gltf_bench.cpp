// Turning a GLB avatar into an item collection, against tinygltf's parse of the same
// bytes. BM_BuildItemsFromModel is the item building alone; its time over
// BM_ParseGlb's is the ratio to watch (building should cost less than the parse).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "assets/gltf/gltf_item_collection.h"
#include "assets/gltf/gltf_loader.h"
#include "assets/gltf/gltf_material_item.h"
#include "assets/gltf/gltf_vendor_metadata.h"
#include "assets/asset_id_source.h"
#include "testkit/glb_writer.h"

namespace {

// Builds one synthetic skinned avatar in memory as GLB bytes and times three routes over it: the
// parse alone, the item building alone, and both starting from the raw bytes. The bytes are made
// on first use and shared by the three benchmarks, so their times refer to the same input. The two
// that build items create the default material before their timed loop and release it after the
// last collection is gone.
constexpr int kVertices = 50'000;
constexpr int kJoints = 100;
constexpr int kMorphTargets = 40;

// A skinned grid with a chain of joints and dense morph targets.
std::vector<std::uint8_t> avatarGlb() {
  testkit::GlbWriter writer;
  std::vector<float> positions, normals, weights;
  std::vector<std::uint8_t> joints;
  for (int v = 0; v < kVertices; ++v) {
    // The grid is 250 columns by 200 rows: vertex 1234 is column 234, row 4, so x is 0.936 and y
    // is 0.036. The index loops below rely on the same row length of 250.
    const float x = float(v % 250) * 0.004f, y = float(v / 250) * 0.009f;
    positions.insert(positions.end(), {x, y, 0.1f * std::sin(x * 7.0f)});
    normals.insert(normals.end(), {0, 0, 1});
    // Multiplying first keeps the integer division from giving 0 throughout. Each joint gets 500
    // vertices, or two rows: vertex 1234 gives 123400 / 50000 = 2. The byte type limits kJoints to
    // 256.
    const auto joint = static_cast<std::uint8_t>(v * kJoints / kVertices);
    // The modulo keeps the second influence in range, so vertices of joint 99 blend with joint 0.
    joints.insert(joints.end(), {joint, static_cast<std::uint8_t>((joint + 1) % kJoints), 0, 0});
    weights.insert(weights.end(), {0.75f, 0.25f, 0, 0});
  }
  std::vector<std::uint32_t> indices;
  for (int row = 0; row + 1 < kVertices / 250; ++row)
    for (int column = 0; column + 1 < 250; ++column) {
      const std::uint32_t a = row * 250 + column, b = a + 1, c = a + 250, d = c + 1;
      // Both triangles of a cell run counter-clockwise seen from +z, which agrees with the normals
      // written above.
      indices.insert(indices.end(), {a, b, c, b, d, c});
    }
  nlohmann::json attributes = {{"POSITION", writer.addAccessor(positions, 5126, "VEC3", 3)},
                               {"NORMAL", writer.addAccessor(normals, 5126, "VEC3", 3)},
                               {"JOINTS_0", writer.addAccessor(joints, 5121, "VEC4", 4)},
                               {"WEIGHTS_0", writer.addAccessor(weights, 5126, "VEC4", 4)}};
  nlohmann::json targets = nlohmann::json::array(), names = nlohmann::json::array();
  for (int t = 0; t < kMorphTargets; ++t) {
    std::vector<float> deltas(std::size_t(kVertices) * 3, 0.0f);
    // Target t shifts 2000 vertices in z, overlapping the next target by 1000: target 3 covers
    // 3000 to 4999. The other deltas stay zero but are still stored, so each target costs a full
    // 50,000-vertex accessor.
    for (int v = t * 1000; v < t * 1000 + 2000 && v < kVertices; ++v) deltas[std::size_t(v) * 3 + 2] = 0.01f;
    targets.push_back({{"POSITION", writer.addAccessor(deltas, 5126, "VEC3", 3)}});
    names.push_back("target" + std::to_string(t));
  }
  // The default weights and the target names run parallel to the targets, so their lengths must
  // stay at kMorphTargets.
  const int mesh = writer.addMesh(
      {{"name", "body"},
       {"primitives", {{{"attributes", attributes}, {"indices", writer.addAccessor(indices, 5125, "SCALAR", 1)},
                        {"targets", targets}}}},
       {"weights", std::vector<float>(kMorphTargets, 0.0f)},
       {"extras",
        {{"targetNames", names},
         {gltf::kVendorMetadataKey, {{"lod", 0}, {"style", 0}, {"manifestations", {0}}, {"views", {0, 1}}}}}}});

  std::vector<float> inverseBinds;
  std::vector<int> jointNodes;
  for (int j = 0; j < kJoints; ++j) {
    jointNodes.push_back(writer.addNode({{"name", "joint" + std::to_string(j)}, {"translation", {0, 0.018, 0}}}));
    // The parent already has its node index because joints are added from the root of the chain
    // outwards.
    if (j > 0) writer.addChild(jointNodes[j - 1], jointNodes[j]);
    // glTF matrices are column-major, so the translation sits in elements 12 to 14; joint 10 gets
    // -0.18 in y.
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -0.018f * float(j), 0, 1};
    inverseBinds.insert(inverseBinds.end(), identity, identity + 16);
  }
  const int skin = writer.addSkin(
      {{"joints", jointNodes}, {"inverseBindMatrices", writer.addAccessor(inverseBinds, 5126, "MAT4", 16)}});
  const int body = writer.addNode({{"name", "body"}, {"mesh", mesh}, {"skin", skin}});
  const int root = writer.addNode({{"name", "root"}});
  writer.addChild(root, body);
  writer.addChild(root, jointNodes[0]);
  writer.addScene({root});
  return writer.bytes();
}

// The static is built on the first call, which the benchmarks make before their timed loops, so
// generation is not measured.
const std::vector<std::uint8_t>& glb() {
  static const std::vector<std::uint8_t> bytes = avatarGlb();
  return bytes;
}

void BM_ParseGlb(benchmark::State& state) {
  const std::vector<std::uint8_t>& bytes = glb();
  for (auto _ : state) {
    // The model lives inside the loop, so destroying it counts towards the time too.
    gltf::Model model;
    if (!gltf::loadGlb(bytes.data(), bytes.size(), model, false)) state.SkipWithError("the GLB did not parse");
    benchmark::DoNotOptimize(model);
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}
BENCHMARK(BM_ParseGlb)->Unit(benchmark::kMillisecond);

void BM_BuildItemsFromModel(benchmark::State& state) {
  asset::AssetIdCounter ids;
  asset::createDefaultMaterial(ids);
  gltf::Model model;
  // One parse before the loop serves all iterations, which leaves only the building and the
  // collection's destruction to be timed.
  if (!gltf::loadGlb(glb().data(), glb().size(), model, false)) state.SkipWithError("the GLB did not parse");
  for (auto _ : state) {
    auto collection = asset::loadGltfItemCollectionFromModel("avatar.glb", model, false, {1, 1, 1}, &ids, {});
    if (!collection) state.SkipWithError("no item collection");
    benchmark::DoNotOptimize(collection);
  }
  asset::releaseDefaultMaterial();
}
BENCHMARK(BM_BuildItemsFromModel)->Unit(benchmark::kMillisecond);

void BM_LoadItemCollection(benchmark::State& state) {
  asset::AssetIdCounter ids;
  asset::createDefaultMaterial(ids);
  const std::vector<std::uint8_t>& bytes = glb();
  for (auto _ : state) {
    auto collection =
        asset::loadGltfItemCollection("avatar.glb", bytes.data(), bytes.size(), false, {1, 1, 1}, &ids, {});
    if (!collection) state.SkipWithError("no item collection");
    benchmark::DoNotOptimize(collection);
  }
  asset::releaseDefaultMaterial();
}
BENCHMARK(BM_LoadItemCollection)->Unit(benchmark::kMillisecond);

}  // namespace
