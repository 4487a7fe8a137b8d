#pragma once

#include "loading/parsers/asset_parser_base.h"

namespace loading::parsers {

// Skeleton encodings (".encoding"): one encoding item named after the asset.
class AssetParserSkeletonEncoding final : public AssetParserBase {
 public:
  using AssetParserBase::AssetParserBase;
  std::shared_ptr<asset::ItemCollection> parse(std::string_view uri, const std::uint8_t* data, std::size_t size,
                                               const LoadInfo& loadInfo) const override;
  NameList extensions() const override;
};

}  // namespace loading::parsers
