#pragma once

#include <string_view>

#include "loading/loaders/zipped_asset_walk.h"

namespace loading::parsers {

// Constraint-solver data (".constraints"): one data item named after the file.
class AssetParserConstraintSolver final : public AssetParserBase {
 public:
  using AssetParserBase::AssetParserBase;
  std::shared_ptr<asset::ItemCollection> parse(std::string_view uri, const std::uint8_t* data, std::size_t size,
                                               const LoadInfo& loadInfo) const override;
  NameList extensions() const override;
};

// Zipped constraint-solver data ("constraints.zip", "constraints/zip"): the data items
// of every entry in one collection.
class AssetParserConstraintSolverZip final : public AssetParserBase {
 public:
  explicit AssetParserConstraintSolverZip(asset::IAssetIdSource& idSource);
  std::shared_ptr<asset::ItemCollection> parse(std::string_view uri, const std::uint8_t* data, std::size_t size,
                                               const LoadInfo& loadInfo) const override;
  NameList extensions() const override;
  NameList contentTypes() const override;

 private:
  loaders::ParserList subParsers_;
};

// The data-set name of a ".constraints" URI: the text after its first "/" up to the
// first ".constraints", or all of the text before it when no "/" comes earlier.
std::string_view constraintSolverDataName(std::string_view uri);

}  // namespace loading::parsers
