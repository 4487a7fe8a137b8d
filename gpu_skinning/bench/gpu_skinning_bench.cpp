// Encoding throughput against memcpy of the same output size, and packing time and
// fill ratio of both atlas policies.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "atlas/atlas_packer.h"
#include "kyx_gpu_skinning.h"

namespace {

constexpr uint32_t kVertices = 50000;
constexpr uint32_t kTargets = 50;

// A 50,000-vertex mesh with 50 morph targets, each moving an overlapping tenth of
// the vertices, so that every vertex is affected.
struct Mesh {
  Mesh() {
    // The fixed seed gives the same deltas on every run, which keeps timings comparable.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> delta(-0.05f, 0.05f);
    for (auto* attribute : {&positions, &normals}) {
      attribute->assign(kTargets, std::vector<float>(size_t{kVertices} * 3, 0.0f));
      for (uint32_t t = 0; t < kTargets; ++t) {
        // Target t starts at vertex t x 1,000 and covers 5,000 vertices, so target 1 moves 1,000
        // to 5,999. The last four targets are cut off at the end of the mesh.
        const uint32_t first = t * kVertices / kTargets;
        for (uint32_t v = first; v < first + kVertices / 10 && v < kVertices; ++v) {
          for (int c = 0; c < 3; ++c) (*attribute)[t][size_t{v} * 3 + c] = delta(random);
        }
      }
    }
    // Pointers are taken only once every array has its final size, since a later reallocation
    // would leave them dangling.
    for (uint32_t t = 0; t < kTargets; ++t) {
      positionPointers.push_back(positions[t].data());
      normalPointers.push_back(normals[t].data());
    }
    weights.assign(size_t{kVertices} * 4, 0.25f);
  }

  std::vector<std::vector<float>> positions, normals;
  // These point into the vectors above, so a copied Mesh would still refer to the original's
  // arrays. mesh() therefore hands out a reference to one instance.
  std::vector<const float*> positionPointers, normalPointers;
  std::vector<float> weights;
};

// Built on the first call and then shared, so the cost of generating the mesh falls outside the
// timed loops.
const Mesh& mesh() {
  static const Mesh instance;
  return instance;
}

// Each encoder benchmark holds one as a function static, so the library is started before its
// first encoding call. The second benchmark's start would discard atlas packers, but neither of
// them makes any.
struct Library {
  Library() { kyxGpuSkinning_Initialize(); }
};

void BM_MorphTargetTexture(benchmark::State& state) {
  static Library library;
  const auto format = static_cast<uint32_t>(state.range(0));
  const Mesh& m = mesh();
  std::vector<uint32_t> map(kVertices);
  kyxGpuSkinningMorphTargetTextureInfo info{};
  // The output is sized (and its pages touched) before timing starts.
  kyxGpuSkinning_MorphTargetEncodeMeshVertToAffectedVert(4096, kVertices, kTargets, format, m.positionPointers.data(),
                                                         m.normalPointers.data(), map.data(), &info);
  std::vector<uint8_t> texture(info.textureDataSizeInBytes);
  for (auto _ : state) {
    // Both steps are timed: finding the affected vertices with the layout, then encoding. The
    // second step reads the map and info that the first one fills, so the order matters.
    kyxGpuSkinning_MorphTargetEncodeMeshVertToAffectedVert(4096, kVertices, kTargets, format,
                                                           m.positionPointers.data(), m.normalPointers.data(),
                                                           map.data(), &info);
    // The size matches the one allocated before the loop, so this does not allocate while the
    // clock runs.
    texture.resize(info.textureDataSizeInBytes);
    if (kyxGpuSkinning_MorphTargetEncodeTextureData(&info, map.data(), format, m.positionPointers.data(),
                                                    m.normalPointers.data(), texture.data()) != 0) {
      state.SkipWithError("encoding failed");
    }
    benchmark::DoNotOptimize(texture.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * info.textureDataSizeInBytes);
}
// The arguments are the formats Float32x4, Float16x4 and Packed1010102, of 16, 8 and 4 bytes an
// element.
BENCHMARK(BM_MorphTargetTexture)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_MorphTargetBuffer(benchmark::State& state) {
  static Library library;
  const auto format = static_cast<uint32_t>(state.range(0));
  const Mesh& m = mesh();
  // Vertex indices are 16-bit here; 50,000 vertices fit below the limit of 65,536.
  std::vector<uint16_t> order(kVertices);
  kyxGpuSkinningMorphTargetBufferMetaData info{};
  kyxGpuSkinning_MorphTargetGetBufferMetaData(kVertices, kTargets, format, m.positionPointers.data(),
                                              m.normalPointers.data(), m.weights.data(), order.data(), &info);
  std::vector<uint8_t> buffer(info.bufferDataSizeInBytes);
  for (auto _ : state) {
    // Fills order as well as info, and the encoder below needs both, so this call comes first.
    kyxGpuSkinning_MorphTargetGetBufferMetaData(kVertices, kTargets, format, m.positionPointers.data(),
                                                m.normalPointers.data(), m.weights.data(), order.data(), &info);
    buffer.resize(info.bufferDataSizeInBytes);
    if (kyxGpuSkinning_MorphTargetEncodeBufferData(&info, order.data(), m.positionPointers.data(),
                                                   m.normalPointers.data(), buffer.data()) != 0) {
      state.SkipWithError("encoding failed");
    }
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * info.bufferDataSizeInBytes);
}
BENCHMARK(BM_MorphTargetBuffer)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The baseline: copying an output of the same size as the Float32x4 texture.
void BM_MemcpyBaseline(benchmark::State& state) {
  // One element per vertex, target and attribute, the 2 being positions and normals. With 16 bytes
  // each that is 50,000 x 50 x 2 x 16 = 80,000,000 bytes.
  const size_t bytes = size_t{kVertices} * kTargets * 2 * static_cast<size_t>(state.range(0));
  // Filling both vectors touches their pages before timing starts.
  std::vector<uint8_t> source(bytes, 1), target(bytes);
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), bytes);
    benchmark::DoNotOptimize(target.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}
// Bytes per element, in the order of formats 0, 1 and 2 above, so each row pairs with an encoder
// row.
BENCHMARK(BM_MemcpyBaseline)->Arg(16)->Arg(8)->Arg(4)->Unit(benchmark::kMillisecond);

// 1,000 blocks of 8 to 128 texels a side on 1024 x 1024 pages; fill is the blocks'
// area over the area of the pages used.
void BM_PackBlocks(benchmark::State& state) {
  const auto policy = static_cast<uint32_t>(state.range(0));
  // The same seed gives both policies the same blocks in the same order, so their page counts can
  // be compared.
  std::mt19937 random(11);
  std::uniform_int_distribution<uint32_t> side(8, 128);
  std::vector<std::pair<uint32_t, uint32_t>> blocks(1000);
  double blockArea = 0;
  for (auto& [w, h] : blocks) {
    w = side(random);
    h = side(random);
    blockArea += double(w) * h;
  }
  size_t pages = 0;
  for (auto _ : state) {
    // Blocks are never freed, so each iteration needs a new packer; its creation is part of the
    // measured time.
    auto packer = KYX::GpuSkinning::AtlasPacker::create(1024, 1024, policy);
    for (const auto& [w, h] : blocks) benchmark::DoNotOptimize(packer->addBlock(w, h));
    pages = packer->pageCount();
  }
  state.counters["pages"] = static_cast<double>(pages);
  // Sides average 68 texels, so the blocks cover about 1,000 x 68 x 68 = 4.6 million texels. On
  // five pages of 1,048,576 texels that would be a fill of about 0.88.
  state.counters["fill"] = blockArea / (static_cast<double>(pages) * 1024 * 1024);
}
BENCHMARK(BM_PackBlocks)->Arg(kyxGpuSkinningAtlasPackerPolicy_Runtime)->Arg(kyxGpuSkinningAtlasPackerPolicy_Offline)
    ->Unit(benchmark::kMillisecond);

}  // namespace
