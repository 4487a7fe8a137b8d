#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "testkit/temp_dir.h"

// Test images, the UASTC encoder that turns them into KTX2 files, and the
// encoder's own unpacking of those files: the oracle the transcoder is held to.
namespace uastc_oracle {

using Rgba = std::array<std::uint8_t, 4>;

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

enum class Kind { Gradient, Noise, NoiseAlpha, Blocks };
// Gradients across the image, noise per texel (opaque or with alpha), or 4x4 areas
// of mixed content (edges, three colours, grey, smooth, noisy) that draw on every
// mode of the encoder.
Picture makePicture(Kind kind, int width, int height, unsigned seed);
Picture solidPicture(int width, int height, Rgba colour);

std::vector<std::uint8_t> readFile(const std::filesystem::path& path);

// Encodes a picture into a UASTC KTX2 file without supercompression.
std::vector<std::uint8_t> encode(const testkit::TempDir& temp, const Picture& picture, bool mips);

// A level of a KTX2 file: its offset and length in the file.
struct Level {
  std::uint64_t offset;
  std::uint64_t length;
};
std::vector<Level> ktx2Levels(const std::vector<std::uint8_t>& file);

// The encoder's transcodes of a KTX2 file: BC7 and ASTC 4x4 blocks per level, and
// the UASTC texels (its ASTC transcode decoded, which is exact) per level.
struct Unpacked {
  std::vector<std::vector<std::uint8_t>> astc;
  std::vector<std::vector<std::uint8_t>> bc7;
  std::vector<Picture> texels;
};
Unpacked unpack(const testkit::TempDir& temp, const std::vector<std::uint8_t>& file);

}  // namespace uastc_oracle
