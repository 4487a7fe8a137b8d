/*
 * Builds repeatable test pictures, has the encoder program turn them into KTX2 files, and finds
 * the levels inside those files. A picture depends on its kind, size and seed alone, because the
 * random draws come from one generator in a fixed order. Encoding goes through files in the
 * caller's temporary directory: the picture is written as a PNG, the program runs, and its output
 * is read back into memory. This source also carries the stb_image_write implementation, which may
 * exist once per program with external linkage.
 */
#include "uastc_oracle.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <random>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "testkit/run_program.h"
#include "built_paths.h"

namespace uastc_oracle {
namespace {

// A plain cast would wrap, turning 260 into 4; the noise and offsets added below can leave the
// byte range.
std::uint8_t clampByte(int value) { return static_cast<std::uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value); }

// One 4x4 area of the mixed picture.
void fillBlock(Picture& picture, int bx, int by, std::mt19937& random) {
  auto byte = [&random] { return static_cast<int>(random() & 0xFF); };
  // The order of the draws is part of the result: one more or one fewer changes the rest of this
  // block and the blocks after it for the same seed.
  const unsigned kind = random() % 7;
  const bool alpha = random() % 2 == 0;
  const bool grey = random() % 3 == 0;
  int colours[3][4];
  for (auto& colour : colours) {
    for (int& channel : colour) channel = byte();
    if (grey) colour[1] = colour[2] = colour[0];
    if (!alpha) colour[3] = 255;
  }
  // The shift runs from 0 to 5, so the amplitude is one of 2, 4, 8, 16, 32 and 64.
  const int amplitude = 2 << (random() % 6);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      // Cuts blocks at the right and bottom edge: in a picture 10 wide, the block at 8 fills just
      // two columns.
      if (bx + x >= picture.width || by + y >= picture.height) continue;
      int texel[4];
      for (int c = 0; c < 4; ++c) {
        switch (kind) {
          // The sum x + y runs from 0 to 6, so this is a diagonal ramp: from 10 to 70, the texel
          // at x 1, y 2 gets 40.
          case 0: texel[c] = colours[0][c] + (colours[1][c] - colours[0][c]) * (x + y) / 6; break;
          case 1: texel[c] = colours[x < 2 ? 0 : 1][c]; break;
          case 2: texel[c] = colours[x + y < 3 ? 0 : x + y < 5 ? 1 : 2][c]; break;
          // Amplitude 4 gives offsets from -4 to 4, drawn per channel.
          case 3: texel[c] = colours[0][c] + static_cast<int>(random() % (2 * amplitude + 1)) - amplitude; break;
          // Alpha ramps down the rows while colour ramps along the columns, so the two do not
          // follow each other.
          case 4: texel[c] = c == 3 ? colours[0][3] + (colours[1][3] - colours[0][3]) * y / 3
                                    : colours[0][c] + (colours[1][c] - colours[0][c]) * x / 3;
            break;
          case 5: texel[c] = colours[(x + 2 * y) % 3][c]; break;
          default: texel[c] = byte(); break;
        }
      }
      // Applied again here because the noisy kinds draw their channels independently and would
      // undo grey or opaque colours.
      if (grey) texel[1] = texel[2] = texel[0];
      if (!alpha) texel[3] = 255;
      std::uint8_t* out = picture.rgba.data() + 4 * (static_cast<std::size_t>(by + y) * picture.width + bx + x);
      for (int c = 0; c < 4; ++c) out[c] = clampByte(texel[c]);
    }
  }
}

}  // namespace

Picture makePicture(Kind kind, int width, int height, unsigned seed) {
  Picture picture{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
  std::mt19937 random(seed);
  if (kind == Kind::Blocks) {
    for (int by = 0; by < height; by += 4) {
      for (int bx = 0; bx < width; bx += 4) fillBlock(picture, bx, by, random);
    }
    return picture;
  }
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* out = picture.rgba.data() + 4 * (static_cast<std::size_t>(y) * width + x);
      if (kind == Kind::Gradient) {
        // The divisor is kept at 1 or more, so a picture one texel wide or high does not divide by
        // zero. At width 64, x 21 gives 255 * 21 / 63 = 85.
        out[0] = clampByte(255 * x / std::max(width - 1, 1));
        out[1] = clampByte(255 * y / std::max(height - 1, 1));
        out[2] = clampByte(255 - 255 * (x + y) / std::max(width + height - 2, 1));
        out[3] = clampByte(128 + 127 * x / std::max(width - 1, 1));
      } else {
        // Alpha is drawn even when it is then overwritten, so both noise kinds have the same
        // colours for the same seed.
        for (int c = 0; c < 4; ++c) out[c] = static_cast<std::uint8_t>(random());
        if (kind == Kind::Noise) out[3] = 255;
      }
    }
  }
  return picture;
}

Picture solidPicture(int width, int height, Rgba colour) {
  Picture picture{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
  for (std::size_t i = 0; i < picture.rgba.size(); ++i) picture.rgba[i] = colour[i % 4];
  return picture;
}

// A file that cannot be opened gives an empty vector, which the level readers turn into no levels.
std::vector<std::uint8_t> readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The file names are fixed, so a second call with the same directory overwrites the first one's
// files; the returned bytes are unaffected.
std::vector<std::uint8_t> encode(const testkit::TempDir& temp, const Picture& picture, bool mips) {
  const auto png = temp.path() / "source.png";
  const auto ktx2 = temp.path() / "source.ktx2";
  EXPECT_NE(stbi_write_png(png.c_str(), picture.width, picture.height, 4, picture.rgba.data(), picture.width * 4), 0);
  std::vector<std::string> argv{testkit::builtPath(UASTC_ENCODER), "-uastc", "-ktx2", "-ktx2_no_zstandard", png.string(), "-output_file",
                                ktx2.string()};
  if (mips) argv.push_back("-mipmap");
  const auto run = testkit::runProgram(argv);
  EXPECT_TRUE(run.has_value() && run->exitCode == 0) << (run ? run->output : run.error());
  return readFile(ktx2);
}

// The level count is at byte 40 and the level index starts at byte 80 with 24 bytes per entry, so
// entry 2 has its offset at 128 and its length at 136. The entry's third field, the uncompressed
// length, is not read.
std::vector<Level> ktx2Levels(const std::vector<std::uint8_t>& file) {
  std::vector<Level> levels;
  if (file.size() < 80) return levels;
  std::uint32_t count = 0;
  std::memcpy(&count, file.data() + 40, 4);
  for (std::uint32_t r = 0; r < count && 80 + 24 * (r + 1) <= file.size(); ++r) {
    Level level{};
    std::memcpy(&level.offset, file.data() + 80 + 24 * r, 8);
    std::memcpy(&level.length, file.data() + 88 + 24 * r, 8);
    levels.push_back(level);
  }
  return levels;
}

}  // namespace uastc_oracle
