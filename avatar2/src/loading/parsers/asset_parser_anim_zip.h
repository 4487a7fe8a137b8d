#pragma once

#include "loading/loaders/zipped_asset_walk.h"

namespace loading::parsers {

// Zipped animation sets (".anim.zip", "application/zip"): hierarchies and legacy clips
// bundled in one archive, merged into one collection named after the URI.
class AssetParserAnimZip : public AssetParserBase {
 public:
  // With rig files, the rig graphs and reproportions of the archive are read too.
  AssetParserAnimZip(asset::IAssetIdSource& idSource, bool legacyAdditive, bool rigFiles = false);
  std::shared_ptr<asset::ItemCollection> parse(std::string_view uri, const std::uint8_t* data, std::size_t size,
                                               const LoadInfo& loadInfo) const override;
  NameList extensions() const override;
  NameList contentTypes() const override;

 private:
  loaders::ParserList subParsers_;
};

// Zipped rigs (".rig.zip", "rig/zip"), such as the rig archive a model embeds: the same
// walk, with legacy clips read without the legacy additive blend.
class AssetParserRtRigZip final : public AssetParserAnimZip {
 public:
  explicit AssetParserRtRigZip(asset::IAssetIdSource& idSource) : AssetParserAnimZip(idSource, false, true) {}
  NameList extensions() const override;
  NameList contentTypes() const override;
};

}  // namespace loading::parsers
