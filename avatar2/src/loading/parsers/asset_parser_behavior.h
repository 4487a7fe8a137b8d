#pragma once

#include "loading/loaders/zipped_asset_walk.h"

namespace loading::parsers {

// Behaviour graph JSON (".behavior", legacy ".behave"): one behaviour item named after
// the URI up to its extension.
class AssetParserBehavior final : public AssetParserBase {
 public:
  using AssetParserBase::AssetParserBase;
  std::shared_ptr<asset::ItemCollection> parse(std::string_view uri, const std::uint8_t* data, std::size_t size,
                                               const LoadInfo& loadInfo) const override;
  NameList extensions() const override;
  NameList legacyExtensions() const override;
};

// Zipped behaviour bundles ("behavior.zip", "behavior/zip"): behaviours with the clips,
// tag documents (".tag") and event definitions ("event_definitions.json") they use,
// merged into one collection named after the URI, answered once the archive opens.
// Constraint and rig-graph entries have no parser here yet: they are reported and skipped.
class AssetParserBehaviorZip final : public AssetParserBase {
 public:
  explicit AssetParserBehaviorZip(asset::IAssetIdSource& idSource);
  std::shared_ptr<asset::ItemCollection> parse(std::string_view uri, const std::uint8_t* data, std::size_t size,
                                               const LoadInfo& loadInfo) const override;
  NameList extensions() const override;
  NameList contentTypes() const override;
  NameList legacyExtensions() const override;
  // The zip local-file signature "PK\3\4".
  bool canParseData(std::span<const std::uint8_t> bytes) const override;

 private:
  loaders::ParserList subParsers_;
};

}  // namespace loading::parsers
