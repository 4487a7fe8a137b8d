/*
 * Turns the bytes of a procedural-joints file into an unnamed collection with one item. The URI is
 * not looked at, so the reader's verdict on the bytes alone decides between a collection and null.
 */
#include "loading/parsers/asset_parser_procedural_joints.h"

#include <array>

#include "assets/animation_items.h"
#include "assets/item_collection.h"
#include "assets/procedural_joints_parser.h"

namespace loading::parsers {

namespace {

constexpr std::array<std::string_view, 1> kExtensions = {".rig"};

}  // namespace

NameList AssetParserProceduralJoints::extensions() const { return kExtensions; }

std::shared_ptr<asset::ItemCollection> AssetParserProceduralJoints::parse(std::string_view /*uri*/,
                                                                          const std::uint8_t* data, std::size_t size,
                                                                          const LoadInfo& /*loadInfo*/) const {
  std::shared_ptr<asset::ProceduralJointsItem> item = asset::parseProceduralJoints(data, size, idSource().nextAssetId());
  // Leaving here on null means that a caller never gets a collection without an item.
  if (!item) return {};
  auto collection = std::make_shared<asset::ItemCollection>(&idSource(), std::string_view{});
  collection->getOrCreateContainer(typeid(asset::ProceduralJointsItem));
  // The type passed here has to match the container created just above.
  collection->addItem(item, typeid(asset::ProceduralJointsItem));
  return collection;
}

}  // namespace loading::parsers
