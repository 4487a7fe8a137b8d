/*
 * Loads a skeleton encoding definition and wraps it in a collection with one item. The URI serves
 * only as the item's name, path included, while the collection itself stays unnamed.
 */
#include "loading/parsers/asset_parser_skeleton_encoding.h"

#include <array>

#include "assets/animation_items.h"
#include "assets/item_collection.h"
#include "streaming/skeleton_encoding.h"

namespace loading::parsers {

namespace {

constexpr std::array<std::string_view, 1> kExtensions = {".encoding"};

}  // namespace

NameList AssetParserSkeletonEncoding::extensions() const { return kExtensions; }

std::shared_ptr<asset::ItemCollection> AssetParserSkeletonEncoding::parse(std::string_view uri,
                                                                          const std::uint8_t* data, std::size_t size,
                                                                          const LoadInfo& /*loadInfo*/) const {
  std::shared_ptr<const avatar::streaming::ISkeletonEncodingDef> definition =
      avatar::streaming::loadSkeletonEncodingDef(data, size);
  // Bytes that yield no definition end here, before an id is requested or a collection made.
  if (!definition) return {};
  auto collection = std::make_shared<asset::ItemCollection>(&idSource(), std::string_view{});
  collection->getOrCreateContainer(typeid(asset::SkeletonEncodingItem));
  // The new item takes over this function's reference to the definition, so the local pointer is
  // empty afterwards and must not be used again.
  collection->addItem(
      std::make_shared<asset::SkeletonEncodingItem>(std::move(definition), idSource().nextAssetId(), uri),
      typeid(asset::SkeletonEncodingItem));
  return collection;
}

}  // namespace loading::parsers
