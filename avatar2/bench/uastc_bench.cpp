#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Gltf/GltfImageFormat.h"
#include "Gltf/GltfKtx2Transcode.h"

namespace {

constexpr std::uint32_t kSize = 1024;
constexpr std::uint32_t kLevels = 11;

template <typename T>
void put(std::vector<std::uint8_t>& bytes, std::size_t offset, T value) {
  std::memcpy(bytes.data() + offset, &value, sizeof value);
}

// A 1024x1024 UASTC container with its full mip chain (87,383 blocks), each block a
// solid colour of its own.
std::vector<std::uint8_t> makeContainer(std::uint64_t& blocks) {
  constexpr std::uint8_t kIdentifier[12] = {0xAB, 0x4B, 0x54, 0x58, 0x20, 0x32, 0x30, 0xBB, 0x0D, 0x0A, 0x1A, 0x0A};
  const std::uint64_t dataStart = 80 + 24 * kLevels;
  std::vector<std::uint64_t> levelBlocks;
  blocks = 0;
  for (std::uint32_t r = 0; r < kLevels; ++r) {
    const std::uint64_t side = std::max<std::uint64_t>(((kSize >> r) + 3) / 4, 1);
    levelBlocks.push_back(side * side);
    blocks += side * side;
  }
  std::vector<std::uint8_t> bytes(dataStart + 16 * blocks, 0);
  std::memcpy(bytes.data(), kIdentifier, sizeof kIdentifier);
  put<std::uint32_t>(bytes, 16, 1);
  put<std::uint32_t>(bytes, 20, kSize);
  put<std::uint32_t>(bytes, 24, kSize);
  put<std::uint32_t>(bytes, 36, 1);
  put<std::uint32_t>(bytes, 40, kLevels);
  std::uint64_t end = bytes.size();
  for (std::uint32_t r = 0; r < kLevels; ++r) {
    const std::uint64_t length = 16 * levelBlocks[r];
    put<std::uint64_t>(bytes, 80 + 24 * r, end - length);
    put<std::uint64_t>(bytes, 80 + 24 * r + 8, length);
    put<std::uint64_t>(bytes, 80 + 24 * r + 16, length);
    end -= length;
  }
  std::mt19937 random(1);
  for (std::uint64_t offset = dataStart; offset < bytes.size(); offset += 16) {
    const std::uint64_t block = 0x17u | (std::uint64_t{random()} << 5);
    std::memcpy(bytes.data() + offset, &block, 5);
  }
  return bytes;
}

void transcode(benchmark::State& state, std::int32_t target) {
  std::uint64_t blocks = 0;
  const auto source = makeContainer(blocks);
  for (auto _ : state) {
    tinygltf::Image image;
    std::string error;
    if (!gltf::transcodeKtx2(source.data(), source.size(), image, error, target)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(image.image.data());
  }
  state.counters["blocks/s"] = benchmark::Counter(static_cast<double>(blocks * state.iterations()), benchmark::Counter::kIsRate);
  state.SetBytesProcessed(static_cast<std::int64_t>(source.size() * state.iterations()));
}

void Bc7(benchmark::State& state) { transcode(state, gltf::image_format::Bc7); }
void Astc4x4(benchmark::State& state) { transcode(state, gltf::image_format::Astc4x4); }

}  // namespace

BENCHMARK(Bc7)->Unit(benchmark::kMillisecond);
BENCHMARK(Astc4x4)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
