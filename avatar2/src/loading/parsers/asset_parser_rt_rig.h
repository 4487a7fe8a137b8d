#pragma once

#include "loading/parsers/asset_parser_base.h"

namespace loading::parsers {

// Rig files (".riggraph", ".reproportion"): one collection named after the URI holding a
// rig graph or a reproportion item, named after the file's base name.
class AssetParserRtRig final : public AssetParserBase {
 public:
  using AssetParserBase::AssetParserBase;
  std::shared_ptr<asset::ItemCollection> parse(std::string_view uri, const std::uint8_t* data, std::size_t size,
                                               const LoadInfo& loadInfo) const override;
  NameList extensions() const override;
};

}  // namespace loading::parsers
