/*
 * Times the transcoding of one UASTC KTX2 texture to BC7 and to ASTC 4x4. The texture is made on
 * first use: a generated picture is saved as PNG, an external encoder turns it into KTX2, and the
 * bytes stay in memory, so none of that falls in the timed loops. Both benchmarks share these
 * bytes and one body, and differ only in the target format.
 */
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "assets/images/gltf_image_format.h"
#include "assets/images/gltf_ktx2_transcode.h"
#include "testkit/run_program.h"
#include "built_paths.h"

namespace {

constexpr int kSize = 1024;
// Blocks of 4x4 pixels: 256 * 256 = 65536 for the full level, then 16384, 4096 and so on; the 4x4,
// 2x2 and 1x1 levels still take one block each. It has to change together with kSize.
constexpr std::uint64_t kBlocks = 87383;  // 1024x1024 and its ten smaller levels

// A 1024x1024 picture of 4x4 areas of their own kind (smooth, edges, noise, grey,
// alpha or not), which the encoder writes with most of its modes.
std::vector<std::uint8_t> picture() {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kSize) * kSize * 4);
  // The fixed seed gives the same picture on each run, so timings of different runs compare.
  std::mt19937 random(1);
  for (int by = 0; by < kSize; by += 4) {
    for (int bx = 0; bx < kSize; bx += 4) {
      const unsigned kind = random() % 4;
      const bool alpha = random() % 2 == 0;
      std::uint8_t a[4];
      std::uint8_t b[4];
      for (int c = 0; c < 4; ++c) {
        a[c] = static_cast<std::uint8_t>(random());
        b[c] = static_cast<std::uint8_t>(random());
      }
      for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
          std::uint8_t* out = rgba.data() + 4 * ((static_cast<std::size_t>(by) + y) * kSize + bx + x);
          for (int c = 0; c < 4; ++c) {
            switch (kind) {
              // x + y runs from 0 to 6, so the first pixel is a and the last is b: with a = 200
              // and b = 80, the middle diagonal gets 200 - 120 * 3 / 6 = 140.
              case 0: out[c] = static_cast<std::uint8_t>(a[c] + (b[c] - a[c]) * (x + y) / 6); break;
              case 1: out[c] = x < 2 ? a[c] : b[c]; break;
              // The sum wraps past 255: 250 + 10 is stored as 4.
              case 2: out[c] = static_cast<std::uint8_t>(a[c] + random() % 16); break;
              default: out[c] = static_cast<std::uint8_t>(random()); break;
            }
          }
          if (!alpha) out[3] = 255;
        }
      }
    }
  }
  return rgba;
}

// The picture with its mips as a UASTC KTX2 file from the encoder the tests use;
// empty when it cannot be made.
std::vector<std::uint8_t> encodedTexture() {
  std::string directory = (std::filesystem::temp_directory_path() / "uastc_bench.XXXXXX").string();
  // mkdtemp writes the chosen name over the X's in place, so the paths below must be built after
  // it.
  if (!mkdtemp(directory.data())) return {};
  const std::filesystem::path png = std::filesystem::path(directory) / "texture.png";
  const std::filesystem::path ktx2 = std::filesystem::path(directory) / "texture.ktx2";
  const auto rgba = picture();
  std::vector<std::uint8_t> bytes;
  if (stbi_write_png(png.c_str(), kSize, kSize, 4, rgba.data(), kSize * 4)) {
    const auto run = testkit::runProgram(
        {testkit::builtPath(UASTC_ENCODER), "-uastc", "-ktx2", "-ktx2_no_zstandard", "-mipmap", png.string(), "-output_file", ktx2.string()});
    if (run && run->exitCode == 0) {
      std::ifstream in(ktx2, std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }
  std::filesystem::remove_all(directory);
  return bytes;
}

const std::vector<std::uint8_t>& texture() {
  // An empty result is kept too, so a failed encoder is not run again for the second benchmark.
  static const std::vector<std::uint8_t> bytes = encodedTexture();
  return bytes;
}

void transcode(benchmark::State& state, std::int32_t target) {
  const auto& source = texture();
  if (source.empty()) {
    state.SkipWithError("the UASTC encoder did not make the texture");
    return;
  }
  for (auto _ : state) {
    // A new image for each iteration keeps earlier output from being reused; its allocation and
    // release are part of the time.
    tinygltf::Image image;
    std::string error;
    if (!images::transcodeKtx2(source.data(), source.size(), image, error, target)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(image.image.data());
  }
  state.counters["blocks/s"] = benchmark::Counter(static_cast<double>(kBlocks * state.iterations()), benchmark::Counter::kIsRate);
  // Counts the compressed input, not the pixels written.
  state.SetBytesProcessed(static_cast<std::int64_t>(source.size() * state.iterations()));
}

void Bc7(benchmark::State& state) { transcode(state, images::image_format::Bc7); }
void Astc4x4(benchmark::State& state) { transcode(state, images::image_format::Astc4x4); }

}  // namespace

BENCHMARK(Bc7)->Unit(benchmark::kMillisecond);
BENCHMARK(Astc4x4)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
