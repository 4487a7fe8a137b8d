/*
 * Reads constraint-solver data, alone or zipped. The single parser names its item from the URI and
 * wraps it in a collection; the zip parser owns one such parser and lets the shared walk apply it
 * to the archive. Both get their collection from makeDataCollection, so the container for the item
 * type exists before anything is added.
 */
#include "loading/parsers/asset_parser_constraint_solver.h"

#include <array>

#include "assets/constraint_solver_data_item.h"
#include "assets/item_collection.h"

namespace loading::parsers {

namespace {

constexpr std::string_view kSuffix = ".constraints";
constexpr std::array<std::string_view, 1> kExtensions = {kSuffix};
constexpr std::array<std::string_view, 1> kZipExtensions = {"constraints.zip"};
constexpr std::array<std::string_view, 1> kZipTypes = {"constraints/zip"};

const std::array<std::type_index, 1> kZipMergedTypes = {typeid(asset::ConstraintSolverDataItem)};

// Compares the merged total with the count taken before the entry: 2 then 3 is a success, 2 then 2
// is not, even when the sub-parser answered a collection.
bool dataItemAdded(const asset::ItemCollection& target, std::size_t itemsBefore, const asset::ItemCollection&) {
  return loaders::countItems(target, kZipMergedTypes) > itemsBefore;
}

const loaders::ZippedAssetKind kZipKind = {"Could not load constraint solver zip file: %s",
                                           "Could not load '%s' from constraint solver zip '%s'.", kZipMergedTypes,
                                           dataItemAdded, false};

std::shared_ptr<asset::ItemCollection> makeDataCollection(asset::IAssetIdSource& idSource, std::string_view name) {
  auto collection = std::make_shared<asset::ItemCollection>(&idSource, name);
  collection->getOrCreateContainer(typeid(asset::ConstraintSolverDataItem));
  return collection;
}

}  // namespace

// In "rigs/arm.constraints" the slash is at 4 and the suffix at 8, so three characters from 5 give
// "arm". Only the first slash counts: "a/b/c.constraints" gives "b/c". Without the suffix, end is
// npos and the name runs to the end of the text.
std::string_view constraintSolverDataName(std::string_view uri) {
  const std::size_t end = uri.find(kSuffix);
  const std::size_t slash = uri.find('/');
  // A slash behind the suffix is ignored; otherwise begin would pass end and the unsigned
  // difference below would wrap.
  const std::size_t begin = slash == std::string_view::npos || slash > end ? 0 : slash + 1;
  return uri.substr(begin, end - begin);
}

NameList AssetParserConstraintSolver::extensions() const { return kExtensions; }

std::shared_ptr<asset::ItemCollection> AssetParserConstraintSolver::parse(std::string_view uri,
                                                                          const std::uint8_t* data, std::size_t size,
                                                                          const LoadInfo&) const {
  // Tested before an id is requested. The suffix may stand anywhere in the URI, not just at its
  // end.
  if (uri.find(kSuffix) == std::string_view::npos) return {};
  auto item = asset::makeConstraintSolverDataItem(data, size, constraintSolverDataName(uri), idSource().nextAssetId());
  if (!item) return {};
  auto collection = makeDataCollection(idSource(), uri);
  collection->addItem(item, typeid(asset::ConstraintSolverDataItem));
  return collection;
}

AssetParserConstraintSolverZip::AssetParserConstraintSolverZip(asset::IAssetIdSource& idSource)
    : AssetParserBase(idSource), subParsers_{std::make_shared<AssetParserConstraintSolver>(idSource)} {}

std::shared_ptr<asset::ItemCollection> AssetParserConstraintSolverZip::parse(std::string_view uri,
                                                                             const std::uint8_t* data, std::size_t size,
                                                                             const LoadInfo& loadInfo) const {
  // The merged collection gets an empty name, while the single parser's collection carries the
  // URI.
  return loaders::walkZippedAsset(uri, data, size, loadInfo, subParsers_, kZipKind,
                                  [&] { return makeDataCollection(idSource(), {}); });
}

NameList AssetParserConstraintSolverZip::extensions() const { return kZipExtensions; }
NameList AssetParserConstraintSolverZip::contentTypes() const { return kZipTypes; }

}  // namespace loading::parsers
