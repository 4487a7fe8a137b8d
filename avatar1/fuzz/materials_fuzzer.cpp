// Material bytes as the runtime reads them: the graph service's answers (".mat"
// layered materials, ".mt2" PBS materials) as the load task decodes them, and the
// built-in archive's layered material files (".mat.json") as a load by path reads
// them. The first byte picks the reader (byte % 3: answer ".mat", answer ".mt2",
// material file) and the level of detail of an answer (byte / 3 % 6).
#include <cstddef>
#include <cstdint>
#include <span>

#include "archive/builtin_archive.h"
#include "assets/avatar_asset.h"
#include "materials/graph_material.h"
#include "materials/material_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::int32_t levelOfDetail = data[0] / 3 % 6;
  const std::span<const std::uint8_t> bytes(data + 1, size - 1);
  kyxavatar::AvatarAsset* asset = nullptr;
  switch (data[0] % 3) {
    case 0: asset = kyxavatar::ParseGraphMaterial(bytes, levelOfDetail); break;
    case 1: asset = kyxavatar::ParsePBSMaterial(bytes, levelOfDetail); break;
    default: asset = kyxavatar::ParseMaterialFile(bytes, kyxavatar::BuiltinArchive()); break;
  }
  if (asset) {
    asset->retain();
    asset->release();
  }
  return 0;
}
