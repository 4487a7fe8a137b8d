/*
 * Translates asset ids through a table compiled in from a separate row list.
 */
#include "assets/asset_id_remap.h"

#include <unordered_map>

#include "platform/no_destructor.h"

namespace kyxavatar {
namespace {

using RemapTable = std::unordered_map<std::uint64_t, std::uint64_t>;

const platform::NoDestructor<RemapTable> kRemapTable(RemapTable{
#include "assets/asset_id_remap_rows.inc"
});

}  // namespace

std::uint64_t RemapAssetId(std::uint64_t assetId) {
  const auto found = kRemapTable->find(assetId);
  // A single lookup: the id found is not looked up again, so rows do not chain.
  return found == kRemapTable->end() ? assetId : found->second;
}

}  // namespace kyxavatar
