/*
 * Matches names and content types, case included, against the lists that each parser supplies
 * through its virtual methods, and holds the default for models parsed elsewhere.
 */
#include "loading/parsers/asset_parser_base.h"

#include <limits>

#include "logger/logger.h"
#include "assets/item_collection.h"

namespace loading::parsers {

std::shared_ptr<asset::ItemCollection> AssetParserBase::parseModel(std::string_view, const gltf::Model*,
                                                                   const LoadInfo&) const {
  return {};
}

bool AssetParserBase::supportsExtension(std::string_view name) const {
  for (std::string_view extension : extensions())
    if (name.ends_with(extension)) return true;
  // Reached only when no current ending fits, so a name in both lists, as GenericAssetParser gives
  // them, never warns.
  for (std::string_view extension : legacyExtensions()) {
    if (name.ends_with(extension)) {
      KYX_LOG(logger::Level::Warn, "Loading via legacy extension %.*s", static_cast<int>(name.size()), name.data());
      return true;
    }
  }
  return false;
}

bool AssetParserBase::supportsContentType(std::string_view type) const {
  for (std::string_view known : contentTypes())
    if (known == type) return true;
  return false;
}

// The largest size that passes is 2147483647, so a later cast to a signed 32-bit count keeps its
// value.
bool AssetParserBase::fitsReader(std::size_t size) {
  return size <= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
}

}  // namespace loading::parsers
