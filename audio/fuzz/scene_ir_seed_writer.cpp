// scene_ir_seed_writer <folder>: writes pairs of scene impulse-response files as the
// scene IR target takes them (the first file's length in two bytes, then both
// files), made from the tests' sets: with and without links and edges, and with
// bands and directional data that merge and that disagree.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "geometric_data/scene_ir_fixtures.h"

namespace {

std::vector<std::uint8_t> pair(const kyxa::SceneIR& a, const kyxa::SceneIR& b) {
  const std::vector<std::uint8_t> first = writtenBytes(a), second = writtenBytes(b);
  std::vector<std::uint8_t> bytes{std::uint8_t(first.size()), std::uint8_t(first.size() >> 8)};
  bytes.insert(bytes.end(), first.begin(), first.end());
  bytes.insert(bytes.end(), second.begin(), second.end());
  return bytes;
}

bool writeSeed(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string folder = argv[1];
  kyxa::SceneIR small, linked, banded, other;
  makeSet(small, 2, 0, 0);
  makeSet(linked, 4, 1);
  makeSet(banded, 3, 2, 1, 4, 1);
  makeSet(other, 3, 1, 2, 2, 0);
  return writeSeed(folder + "/small_linked", pair(small, linked)) &&
                 writeSeed(folder + "/linked_linked", pair(linked, linked)) &&
                 writeSeed(folder + "/banded_banded", pair(banded, banded)) &&
                 writeSeed(folder + "/banded_other", pair(banded, other))
             ? 0
             : 1;
}
