/*
 * Reads rig graphs and reproportions, telling them apart by the file name after the last slash.
 * The matching maker builds the item from the bytes, and collectionOf wraps it in a collection
 * under the full URI or turns a null item into a null answer.
 */
#include "loading/parsers/asset_parser_rt_rig.h"

#include <array>
#include <climits>

#include "assets/animation_items.h"
#include "assets/item_collection.h"
#include "assets/rig_items_parser.h"

namespace loading::parsers {

namespace {

constexpr std::string_view kRigGraphExtension = ".riggraph";
constexpr std::string_view kReproportionExtension = ".reproportion";
constexpr std::array<std::string_view, 2> kExtensions = {kRigGraphExtension, kReproportionExtension};

// ItemType is deduced from the pointer the maker returns, so that static type also selects the
// container.
template <typename ItemType>
std::shared_ptr<asset::ItemCollection> collectionOf(asset::IAssetIdSource& ids, std::string_view uri,
                                                    std::shared_ptr<ItemType> item) {
  if (!item) return {};
  auto collection = std::make_shared<asset::ItemCollection>(&ids, uri);
  collection->getOrCreateContainer(typeid(ItemType));
  collection->addItem(std::move(item), typeid(ItemType));
  return collection;
}

}  // namespace

NameList AssetParserRtRig::extensions() const { return kExtensions; }

std::shared_ptr<asset::ItemCollection> AssetParserRtRig::parse(std::string_view uri, const std::uint8_t* data,
                                                               std::size_t size, const LoadInfo& /*loadInfo*/) const {
  // 4294967295 bytes still pass; beyond that the cast to length would drop high bits.
  if (size > UINT32_MAX) return {};
  const std::size_t slash = uri.rfind('/');
  const std::string_view file = slash == std::string_view::npos ? uri : uri.substr(slash + 1);
  const auto length = static_cast<std::uint32_t>(size);
  // For "rigs/hand.reproportion" the file is "hand.reproportion", at is 4 and the item is named
  // "hand". This ending is tested first, so "a.riggraph.reproportion" becomes a reproportion named
  // "a.riggraph".
  if (const std::size_t at = file.find(kReproportionExtension); at != std::string_view::npos) {
    return collectionOf(idSource(), uri,
                        asset::makeReproportionItem(data, length, file.substr(0, at), idSource().nextAssetId()));
  }
  if (const std::size_t at = file.find(kRigGraphExtension); at != std::string_view::npos) {
    return collectionOf(idSource(), uri,
                        asset::makeRigGraphItem(data, length, file.substr(0, at), idSource().nextAssetId()));
  }
  return {};
}

}  // namespace loading::parsers
