// glb_seed_writer <model.glb> <folder>: writes the model with the first attribute of
// its first primitive declaring half its elements, a seed of the GLB target (beside
// the models of the built-in and default archives): the other attributes then hold
// more elements than the primitive has vertices.
#include <fstream>
#include <iterator>

#include "glb_accessor_edit.h"
#include "seed_files.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  std::ifstream file(argv[1], std::ios::binary);
  const std::vector<std::uint8_t> model{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  const auto accessors = gltf_test::primitiveAccessors(model);
  if (accessors.empty()) return 1;
  const auto edited = gltf_test::withAccessorCount(model, accessors[0].accessor, accessors[0].count / 2);
  const fuzz::SeedFile seeds[] = {
      {"short_first_attribute.glb", {reinterpret_cast<const char*>(edited.data()), edited.size()}}};
  return fuzz::writeSeedFiles(argv[2], seeds);
}
