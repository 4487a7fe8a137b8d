// Writes the avatar runtime's built-in archive: "Manifest_Builtins.json", the directory
// "models/" and the default model "models/Cube.glb".
#include <cstdio>
#include <string>

#include "builtin_manifest.h"
#include "cube_model.h"
#include "zip_writer.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output.zip>\n", argv[0]);
    return 2;
  }
  const std::string manifest = builtinManifestJson();
  ZipWriter zip(argv[1]);
  bool written = zip.isOpen() &&
                 zip.addDeflated("Manifest_Builtins.json", std::vector<std::uint8_t>(manifest.begin(), manifest.end())) &&
                 zip.addDirectory("models/") && zip.addDeflated("models/Cube.glb", cubeModelGlb()) && zip.finish();
  if (!written) {
    std::fprintf(stderr, "could not write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
