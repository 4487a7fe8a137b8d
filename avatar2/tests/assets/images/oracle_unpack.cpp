/*
 * Runs the encoder program's own unpacking on a KTX2 file and loads what it leaves behind. The
 * file is written into a subdirectory of the test's temporary directory, and the program is
 * started there. Block data then comes out of KTX1 files level by level, and the number of ASTC
 * levels found decides how many decoded PNGs are read. Problems are recorded as non-fatal
 * expectations, so a caller can get empty or short results back and has to check sizes before it
 * indexes them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include <stb/stb_image.h>

#include "testkit/run_program.h"
#include "uastc_oracle.h"
#include "built_paths.h"

// The oracle's unpacking: its KTX1 transcodes and PNG decodes, read with stb_image
// (whose implementation the avatar runtime's objects carry).
namespace uastc_oracle {
namespace {

Picture readPng(const std::filesystem::path& path) {
  Picture picture;
  int components = 0;
  const std::vector<std::uint8_t> file = readFile(path);
  // The final 4 asks for RGBA whatever the PNG holds, which is why the copy below can count on
  // four bytes per texel.
  stbi_uc* pixels = stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &picture.width, &picture.height,
                                          &components, 4);
  EXPECT_NE(pixels, nullptr) << path;
  if (!pixels) return picture;
  picture.rgba.assign(pixels, pixels + static_cast<std::size_t>(picture.width) * picture.height * 4);
  stbi_image_free(pixels);
  return picture;
}

// The levels of a KTX1 file: after the 64-byte header and the key/value data, each
// level's size and its data.
std::vector<std::vector<std::uint8_t>> ktx1Levels(const std::vector<std::uint8_t>& file) {
  std::vector<std::vector<std::uint8_t>> levels;
  if (file.size() < 64) return levels;
  std::uint32_t levelCount = 0;
  std::uint32_t keyValueBytes = 0;
  std::memcpy(&levelCount, file.data() + 56, 4);
  std::memcpy(&keyValueBytes, file.data() + 60, 4);
  std::size_t offset = 64 + keyValueBytes;
  // A level count of 0 is still read as one level, and the loop stops as soon as a size field
  // would not fit.
  for (std::uint32_t r = 0; r < std::max(levelCount, 1u) && offset + 4 <= file.size(); ++r) {
    std::uint32_t size = 0;
    std::memcpy(&size, file.data() + offset, 4);
    offset += 4;
    if (offset + size > file.size()) break;
    levels.emplace_back(file.begin() + static_cast<std::ptrdiff_t>(offset),
                        file.begin() + static_cast<std::ptrdiff_t>(offset + size));
    // Level data is padded to four bytes: a size of 5 advances by 8, while whole 16-byte blocks
    // need no padding.
    offset += (size + 3) & ~3u;
  }
  return levels;
}

}  // namespace

Unpacked unpack(const testkit::TempDir& temp, const std::vector<std::uint8_t>& file) {
  const auto dir = temp.path() / "unpacked";
  std::filesystem::create_directories(dir);
  const auto source = dir / "u.ktx2";
  std::ofstream(source, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                static_cast<std::streamsize>(file.size()));
  // The unpacked files go to the working directory.
  const auto run = testkit::runProgram({"env", "-C", dir.string(), testkit::builtPath(UASTC_ENCODER), "-unpack", "u.ktx2"});
  EXPECT_TRUE(run.has_value() && run->exitCode == 0) << (run ? run->output : run.error());
  Unpacked unpacked;
  unpacked.astc = ktx1Levels(readFile(dir / "u_transcoded_ASTC_RGBA_0000.ktx"));
  unpacked.bc7 = ktx1Levels(readFile(dir / "u_transcoded_BC7_RGBA_0000.ktx"));
  for (std::size_t r = 0; r < unpacked.astc.size(); ++r) {
    const std::string name = "u_unpacked_rgba_ASTC_RGBA_" + std::to_string(r) + "_0000.png";
    unpacked.texels.push_back(readPng(dir / name));
  }
  return unpacked;
}

}  // namespace uastc_oracle
