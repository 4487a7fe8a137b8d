#pragma once

#include "loading/parsers/asset_parser_base.h"

namespace loading::parsers {

// Legacy clips (".bin"). With the legacy additive flag, additive clips are marked for the
// legacy additive blend onto the default pose.
class AssetParserAnim final : public AssetParserBase {
 public:
  AssetParserAnim(asset::IAssetIdSource& idSource, bool legacyAdditive)
      : AssetParserBase(idSource), legacyAdditive_(legacyAdditive) {}
  std::shared_ptr<asset::ItemCollection> parse(std::string_view uri, const std::uint8_t* data, std::size_t size,
                                               const LoadInfo& loadInfo) const override;
  NameList extensions() const override;

 private:
  bool legacyAdditive_;
};

// Runtime-rig clips: ".anim" without the asset header, ".anm" (and any other name) with it.
class AssetParserRtRigAnim final : public AssetParserBase {
 public:
  using AssetParserBase::AssetParserBase;
  std::shared_ptr<asset::ItemCollection> parse(std::string_view uri, const std::uint8_t* data, std::size_t size,
                                               const LoadInfo& loadInfo) const override;
  NameList extensions() const override;
};

}  // namespace loading::parsers
