// hrtf_seed_writer <folder>: writes the built-in HRTF data set as a file.
// hrtf_seed_writer dat <folder>: writes Dat-layout files of one and two blocks.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "dsp/hrtf/builtin_hrtf.h"

namespace {

bool writeSeed(const std::string& path, const void* bytes, std::size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(bytes, 1, size, file) == size;
  return std::fclose(file) == 0 && written;
}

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
  for (std::uint32_t w : {0u, std::uint32_t(radii.size()), 0u, 4u, 3u, 48000u}) out.word(w);
  for (const float radius : radii) out.block(3, radius);
  out.word(2489);
  return out.bytes;
}

}  // namespace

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
  if (argc != 2) return 2;
  return writeSeed(std::string(argv[1]) + "/builtin.hrtf", kyxa::kBuiltinHRTFImage, kyxa::kBuiltinHRTFImageSize) ? 0
                                                                                                                 : 1;
}
