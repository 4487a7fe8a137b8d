// Material answers of the graph service (".mat" layered materials, ".mt2" PBS
// materials) as the load task decodes them: the first byte picks the kind (even
// ".mat", odd ".mt2") and the level of detail (the byte / 2 % 6).
#include <cstddef>
#include <cstdint>
#include <span>

#include "assets/avatar_asset.h"
#include "materials/graph_material.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::int32_t levelOfDetail = data[0] / 2 % 6;
  const std::span<const std::uint8_t> answer(data + 1, size - 1);
  kyxavatar::AvatarAsset* asset =
      data[0] % 2 == 0 ? static_cast<kyxavatar::AvatarAsset*>(kyxavatar::ParseGraphMaterial(answer, levelOfDetail))
                       : kyxavatar::ParsePBSMaterial(answer, levelOfDetail);
  if (asset) {
    asset->retain();
    asset->release();
  }
  return 0;
}
