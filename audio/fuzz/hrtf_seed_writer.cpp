// hrtf_seed_writer <folder>: writes the built-in HRTF data set as a file.
// hrtf_seed_writer dat <folder>: writes Dat-layout files of one and two blocks.
// hrtf_seed_writer dataset <folder>: writes small legacy data-set blocks with render
// controls in their reserved bytes, for the registration target.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "dsp/hrtf/builtin_hrtf.h"

namespace {

// The file is closed even after a short write, and a failing close counts as a failed write, since
// buffered bytes may only reach the disk then.
bool writeSeed(const std::string& path, const void* bytes, std::size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(bytes, 1, size, file) == size;
  return std::fclose(file) == 0 && written;
}

// Appends fields to a growing byte buffer in the machine's own byte order, without padding. Both
// the Dat files and the legacy blocks are built with it, so the order of the calls is the file
// layout.
struct DatWriter {
  std::vector<std::uint8_t> bytes;
  void word(std::uint32_t value) {
    std::uint8_t b[4];
    std::memcpy(b, &value, 4);
    bytes.insert(bytes.end(), b, b + 4);
  }
  void value(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    word(bits);
  }
  void zeros(std::size_t count) { bytes.insert(bytes.end(), count, 0); }
  // Records of order 0: the order word and one element of the given width.
  void orders(std::uint32_t records, std::size_t width) {
    // Each record takes 4 + width bytes, so orders(2, 8) appends 24.
    for (std::uint32_t r = 0; r < records; ++r) {
      word(0);
      zeros(width);
    }
  }
  // A block of `count` directions on a shell of the radius, responses of 4 taps.
  void block(std::uint32_t count, float radius) {
    constexpr std::uint32_t kBins = 3;
    word(count);
    for (std::uint32_t axis = 0; axis < 3; ++axis) {
      // Coordinates go out one axis at a time, and direction k lies on axis k % 3: three
      // directions at radius 2 give 2 0 0, then 0 2 0, then 0 0 2.
      for (std::uint32_t k = 0; k < count; ++k) value(axis == k % 3 ? radius : 0.0f);
    }
    word(1);
    zeros(12);
    for (std::uint32_t j = 0; j < 4 * kBins * count; ++j) value(float(j % 7) * 0.25f);
    zeros((count * kBins + count) * 8);
    orders(2, 4);
    orders(2 * kBins, 4);
    zeros(count * kBins * 24);
    orders(2 * kBins, 8);
    orders(2 * kBins, 8);
  }
};

std::vector<std::uint8_t> datFile(std::initializer_list<float> radii) {
  DatWriter out;
  // The second word is the number of radii and must match the blocks appended below, one per
  // radius with 3 directions each.
  for (std::uint32_t w : {0u, std::uint32_t(radii.size()), 0u, 4u, 3u, 48000u}) out.word(w);
  for (const float radius : radii) out.block(3, radius);
  out.word(2489);
  return out.bytes;
}

// A legacy data-set block of rings of the given sizes, evenly spread in elevation,
// with decaying responses and curves; `controls` go to the reserved bytes at 60.
std::vector<std::uint8_t> dataSetBlock(std::int32_t symmetric, std::int32_t rate, std::int32_t order,
                                       std::int32_t shLength, std::initializer_list<std::int32_t> rings,
                                       std::initializer_list<std::uint8_t> controls) {
  DatWriter out;
  for (std::uint32_t w : {120u, 0x4B797848u, 0xCAFEF00Du, 5u}) out.word(w);
  for (std::int32_t w : {symmetric, rate, order, shLength, 0}) out.word(std::uint32_t(w));
  out.value(-90), out.value(90);
  out.zeros(8);
  out.word(std::uint32_t(rings.size()));
  // 56 bytes precede the reserved area, so its offset 4 is byte 60 of the block. The copy has room
  // for at most 52 control bytes; the rest stay zero. With the 8 zeros after it the header ends at
  // byte 120.
  std::vector<std::uint8_t> reserved(56);
  std::copy(controls.begin(), controls.end(), reserved.begin() + 4);
  out.bytes.insert(out.bytes.end(), reserved.begin(), reserved.end());
  out.zeros(8);
  std::int32_t directions = 0;
  for (std::int32_t n : rings) directions += n;
  // These lengths must agree with what the registration target derives from the rate, or every
  // later array is read from the wrong place. The fraction is dropped: 44100 gives 117 taps and
  // 235 curve values.
  const std::int32_t taps = std::int32_t(float(rate) * 0.0026666666f);
  const std::int32_t curve = std::int32_t(float(rate) * 0.0053333333f);
  const std::int32_t coefficients = (order + 1) * (order + 1);
  // Each array is preceded by one word that the registration target skips.
  out.word(0);
  for (std::int32_t n : rings) out.word(std::uint32_t(n));
  out.word(0);
  // The decay restarts with each response, as i % taps returns to 0, and the factor i % 3 makes
  // every third value of the sequence zero.
  for (std::int32_t i = 0; i < 2 * directions * taps; ++i) out.value(std::exp(-0.1f * float(i % taps)) * float(i % 3));
  out.word(0);
  for (std::int32_t i = 0; i < 2 * directions; ++i) out.word(std::uint32_t(i % 5));
  out.word(0);
  for (std::int32_t i = 0; i < 2 * coefficients * curve; ++i) out.value(1.0f / float(1 + i % curve));
  // The first of these two words precedes the extra array, which is empty here, the second the
  // elevations.
  out.word(0);
  out.word(0);
  // Dividing by the ring count keeps the last ring below +80: three rings lie at -80, about -26.7
  // and about 26.7 degrees.
  for (std::size_t r = 0; r < rings.size(); ++r) out.value(-80.0f + 160.0f * float(r) / float(rings.size()));
  return out.bytes;
}

}  // namespace

// Returns 0 when every file was written, 1 when a write failed and 2 for arguments it does not
// know. The folder must already exist, because opening a file does not create it.
int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == "dat") {
    const std::string folder = argv[2];
    const auto one = datFile({1.0f});
    const auto two = datFile({2.0f, 1.0f});
    return writeSeed(folder + "/one_block.dat", one.data(), one.size()) &&
                   writeSeed(folder + "/two_blocks.dat", two.data(), two.size())
               ? 0
               : 1;
  }
  if (argc == 3 && std::string_view(argv[1]) == "dataset") {
    const std::string folder = argv[2];
    const auto whole = dataSetBlock(1, 48000, 2, 64, {4, 8, 4}, {0, 2, 0, 10, 120, 100, 0, 200, 128, 3, 7});
    const auto mirrored = dataSetBlock(0, 44100, 1, 0, {5, 5}, {1, 3, 1, 200, 40, 10, 2, 64, 200, 250, 3});
    // The set's rate is 32000, while the first control byte, 0, picks a 48000 engine in the
    // registration target, so the two rates differ.
    const auto spherical = dataSetBlock(1, 32000, 3, 128, {1, 6, 1}, {0, 4, 0, 30, 100, 5, 41, 90, 60, 8, 43});
    return writeSeed(folder + "/whole_circle.set", whole.data(), whole.size()) &&
                   writeSeed(folder + "/mirrored.set", mirrored.data(), mirrored.size()) &&
                   writeSeed(folder + "/spherical.set", spherical.data(), spherical.size())
               ? 0
               : 1;
  }
  if (argc != 2) return 2;
  return writeSeed(std::string(argv[1]) + "/builtin.hrtf", kyxa::kBuiltinHRTFImage, kyxa::kBuiltinHRTFImageSize) ? 0
                                                                                                                 : 1;
}
