// body_seed_writer gltf|json <folder>: seeds made from the built-in body models.
// gltf: each model as a .gltf file whose buffer is "model.bin"; json: the parts of
// each model's "QVX_kinetra" extension, each behind the byte that picks its reader.
#include <cstdint>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "bodytracking/builtin_body_models.h"

namespace {

using KYXBodyTracking::BodyModelVersion;

nlohmann::json documentOf(std::span<const std::uint8_t> glb) {
  const std::uint32_t length = std::uint32_t(glb[12]) | std::uint32_t(glb[13]) << 8 |
                               std::uint32_t(glb[14]) << 16 | std::uint32_t(glb[15]) << 24;
  return nlohmann::json::parse(glb.begin() + 20, glb.begin() + 20 + length);
}

bool write(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::string kind = argv[1], folder = argv[2];
  const char* readers[] = {"parameterLimits", "transform", "parameterSet", "poseConstraints"};
  bool written = true;
  for (BodyModelVersion version : {BodyModelVersion::SUPERSIMPLE, BodyModelVersion::COBALT, BodyModelVersion::MIRA}) {
    nlohmann::json document = documentOf(KYXBodyTracking::builtinBodyModel(version).glb);
    const std::string name = folder + "/model" + std::to_string(int(version));
    if (kind == "gltf") {
      document["buffers"][0]["uri"] = "model.bin";
      written = write(name + ".gltf", document.dump()) && written;
      continue;
    }
    const nlohmann::json& extension = document["extensions"]["QVX_kinetra"];
    for (char reader = 0; reader < 4; ++reader) {
      if (!extension.contains(readers[int(reader)])) continue;
      written = write(name + "-" + readers[int(reader)] + ".json",
                      std::string(1, reader) + extension[readers[int(reader)]].dump()) &&
                written;
    }
  }
  return written ? 0 : 1;
}
