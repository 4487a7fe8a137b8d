// Writes the avatar runtime's built-in archive: "Manifest_Builtins.json", the directory
// "models/" and the default model "models/Cube.glb"; given a folder, also the loose
// model as "Cube.glb" there, for the validator test.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "builtin_manifest.h"
#include "cube_model.h"
#include "zip_writer.h"

namespace {

bool writeLoose(const std::filesystem::path& folder, const std::vector<std::uint8_t>& model) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  std::ofstream file(folder / "Cube.glb", std::ios::binary);
  file.write(reinterpret_cast<const char*>(model.data()), static_cast<std::streamsize>(model.size()));
  return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: %s <output.zip> [<folder for the loose model>]\n", argv[0]);
    return 2;
  }
  const std::string manifest = builtinManifestJson();
  const std::vector<std::uint8_t> cube = cubeModelGlb();
  ZipWriter zip(argv[1]);
  bool written = zip.isOpen() &&
                 zip.addDeflated("Manifest_Builtins.json", std::vector<std::uint8_t>(manifest.begin(), manifest.end())) &&
                 zip.addDirectory("models/") && zip.addDeflated("models/Cube.glb", cube) && zip.finish();
  if (written && argc == 3) written = writeLoose(argv[2], cube);
  if (!written) {
    std::fprintf(stderr, "could not write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
