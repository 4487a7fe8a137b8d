/*
 * Gives the fuzz targets one way into the asset parsers: the name picks a parser from a registry
 * built on the first call and kept for later inputs, and the bytes go straight to it. The
 * behaviour variant registers its node types once, then takes the same path.
 */
#include "asset_parse.h"

#include <cstdlib>

#include "loading/load_info.h"
#include "assets/asset_id_source.h"
#include "assets/item_collection.h"
#include "loading/parsers/asset_parser_base.h"
#include "loading/parsers/parser_registry.h"
#include "behavior/system/behavior_system.h"

namespace fuzz {

std::shared_ptr<asset::ItemCollection> parseAsset(std::string_view name, const std::uint8_t* data,
                                                  std::size_t size) {
  static asset::AssetIdCounter ids;
  static const loading::parsers::ParserRegistry registry = [] {
    loading::parsers::ParserRegistry made(loading::parsers::makeParsers(ids, {1, 1, 1}, false));
    if (!made.registerParsers()) std::abort();
    return made;
  }();
  const auto parser = registry.chooseParserByName(name);
  // The name comes from the target, not from the fuzzed bytes, so a missing parser is a setup
  // error.
  if (!parser) std::abort();
  const loading::LoadInfo info;
  return parser->parse(name, data, size, info);
}

std::shared_ptr<asset::ItemCollection> parseBehaviorAsset(std::string_view name, const std::uint8_t* data,
                                                          std::size_t size) {
  static const bool registered = [] {
    avatar::behavior::system::registerBehaviorNodeTypes();
    return true;
  }();
  (void)registered;
  return parseAsset(name, data, size);
}

}  // namespace fuzz
