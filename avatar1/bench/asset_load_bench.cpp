// The worker hand-over of a built-in load against reading and parsing the entry on the
// calling thread, and the cost of parsing a downloaded mesh against decompressing it.
#include <benchmark/benchmark.h>
#include <zstd.h>

#include <memory>
#include <thread>

#include "archive/builtin_archive.h"
#include "asset_files.h"
#include "assets/asset_load_handler.h"
#include "assets/avatar_asset.h"
#include "builtin_content.h"
#include "cache/compressed_frame.h"
#include "core/runtime_lifecycle.h"
#include "formats/mesh_asset.h"
#include "messages/avatar_message.h"

namespace {

using namespace kyxavatar;

// Times two pairs of benchmarks, each pair on the same data, so that the difference within a pair
// is the cost of the extra step. The first pair loads this archive entry through the runtime or
// directly; the second decompresses one shared frame with or without parsing it.
const std::string kMeshPath = "Builtins/Meshes/body_fallback.mesh";

void BeginLoadingToMessage(benchmark::State& state) {
  InitializeRuntime("bench");
  const std::uint64_t id = avatar1_files::builtinAssetId(kMeshPath);
  for (auto _ : state) {
    // One load is in flight at a time, so this measures latency, not throughput.
    BeginLoadingAsset(id, 5);
    std::unique_ptr<kyxavatar::AvatarMessage> message;
    while (!(message = PopMessage())) std::this_thread::yield();
    benchmark::DoNotOptimize(message->AssetLoadedRecord()->asset);
  }
  ShutdownRuntime();
}
// Wall time, because the load is done on a worker whose CPU time the calling thread's clock would
// miss.
BENCHMARK(BeginLoadingToMessage)->UseRealTime();

void ReadAndParseDirectly(benchmark::State& state) {
  BuiltinAssetArchive archive;
  archive.open(GetBuiltinArchivePath());
  for (auto _ : state) {
    // The bytes are moved into the parser, and the mesh is freed within the timed iteration.
    std::unique_ptr<AvatarMeshAsset> mesh(ParseMeshAsset(std::move(*archive.read(kMeshPath)), 5));
    benchmark::DoNotOptimize(mesh.get());
  }
}
BENCHMARK(ReadAndParseDirectly)->UseRealTime();

// A mesh of about 1 MB, compressed as the web service delivers it.
const avatar1_files::Bytes& megabyteMeshFrame() {
  // Built once, on first use, and then shared by both decompression benchmarks.
  static const avatar1_files::Bytes frame = [] {
    avatar1_files::MeshFile mesh;
    mesh.skeleton.joints.resize(4);
    for (int box = 0; box < 640; ++box) {
      // Lays the 640 boxes on a 10 x 8 x 8 grid: box 123 is centred at (3, 4, 1).
      const float centre[3] = {static_cast<float>(box % 10), static_cast<float>(box / 10 % 8), static_cast<float>(box / 80)};
      const float half[3] = {0.4f, 0.3f, 0.2f};
      // Cycles through joints 0 to 3, the four created above.
      avatar1_files::addBox(mesh, centre, half, static_cast<std::uint8_t>(box % 4));
    }
    mesh.submeshLastIndices = {static_cast<std::uint32_t>(mesh.indices.size())};
    return avatar1_files::zstdFrame(avatar1_files::writeMesh(mesh).bytes);
  }();
  return frame;
}

void DecompressAndParseMesh(benchmark::State& state) {
  const avatar1_files::Bytes& frame = megabyteMeshFrame();
  for (auto _ : state) {
    std::unique_ptr<AvatarMeshAsset> mesh(ParseMeshAsset(std::move(*DecompressAssetFrame(frame)), 5));
    benchmark::DoNotOptimize(mesh.get());
  }
  // Counts decompressed bytes, as ZstdDecompressAlone does, so the two rates compare directly.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * ZSTD_getFrameContentSize(frame.data(), frame.size())));
}
BENCHMARK(DecompressAndParseMesh);

void ZstdDecompressAlone(benchmark::State& state) {
  const avatar1_files::Bytes& frame = megabyteMeshFrame();
  for (auto _ : state) {
    // Allocated in every iteration, so the buffer's cost is part of the baseline.
    avatar1_files::Bytes out(ZSTD_getFrameContentSize(frame.data(), frame.size()));
    benchmark::DoNotOptimize(ZSTD_decompress(out.data(), out.size(), frame.data(), frame.size()));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * ZSTD_getFrameContentSize(frame.data(), frame.size())));
}
BENCHMARK(ZstdDecompressAlone);

}  // namespace
