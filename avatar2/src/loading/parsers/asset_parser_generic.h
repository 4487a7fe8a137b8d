#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "assets/item_collection.h"
#include "loading/parsers/asset_parser_base.h"

namespace loading::parsers {

// Wraps the reader of one item type: an entry whose name ends in one of the extensions
// becomes a collection holding the one item the reader makes (named after the URI).
template <typename T>
class GenericAssetParser final : public AssetParserBase {
 public:
  using Reader = std::shared_ptr<T> (*)(const std::uint8_t* data, std::size_t size, std::string_view name,
                                        std::uint32_t assetId);

  GenericAssetParser(asset::IAssetIdSource& idSource, NameList extensions, Reader reader)
      : AssetParserBase(idSource), extensions_(extensions), reader_(reader) {}

  std::shared_ptr<asset::ItemCollection> parse(std::string_view uri, const std::uint8_t* data, std::size_t size,
                                               const LoadInfo&) const override {
    std::shared_ptr<T> item = reader_(data, size, uri, idSource().nextAssetId());
    if (item == nullptr) return {};
    auto collection = std::make_shared<asset::ItemCollection>(&idSource());
    collection->getOrCreateContainer(typeid(T));
    collection->addTypedItem(item);
    return collection;
  }
  NameList extensions() const override { return extensions_; }
  // The same list: a name is always accepted as a current extension first.
  NameList legacyExtensions() const override { return extensions_; }

 private:
  NameList extensions_;
  Reader reader_;
};

}  // namespace loading::parsers
