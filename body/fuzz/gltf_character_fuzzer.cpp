// Body characters from glTF JSON files: the input is the .gltf file of a folder that
// also holds "model.bin" (the built-in simple model's buffer), so relative buffer
// URIs resolve there, and "secret.bin" one level up, which no URI may reach.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "bodytracking/builtin_body_models.h"
#include "kinetra/gltf_character.h"

namespace {

void writeFile(const std::filesystem::path& path, const void* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), std::streamsize(size));
}

// The GLB's binary chunk: after the 12-byte header and the JSON chunk.
std::string binaryChunk(std::span<const std::uint8_t> glb) {
  auto word = [&](std::size_t at) {
    return std::uint32_t(glb[at]) | std::uint32_t(glb[at + 1]) << 8 | std::uint32_t(glb[at + 2]) << 16 |
           std::uint32_t(glb[at + 3]) << 24;
  };
  const std::size_t binary = 12 + 8 + word(12);
  return std::string(reinterpret_cast<const char*>(glb.data()) + binary + 8, word(binary));
}

// The folder, made once per process and removed when the process ends.
struct ModelFolder {
  std::filesystem::path root;
  ModelFolder() {
    char pattern[] = "/tmp/kyx-gltf-fuzz-XXXXXX";
    root = mkdtemp(pattern);
    writeFile(root / "secret.bin", "secret", 6);
    std::filesystem::create_directory(root / "model");
    const auto model = KYXBodyTracking::builtinBodyModel(KYXBodyTracking::BodyModelVersion::SUPERSIMPLE);
    const std::string buffer = binaryChunk(model.glb);
    writeFile(root / "model" / "model.bin", buffer.data(), buffer.size());
  }
  ~ModelFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const ModelFolder folder;
  const std::filesystem::path file = folder.root / "model" / "model.gltf";
  writeFile(file, data, size);
  try {
    kinetra::loadGltfCharacter(file);
  } catch (const std::exception&) {
    // A malformed character is refused with an exception: the expected outcome.
  }
  return 0;
}
