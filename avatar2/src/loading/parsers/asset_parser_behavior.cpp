/*
 * Reads behaviour graphs, either as one JSON document or as an archive that bundles them with the
 * assets they use. The archive parser owns a list of sub-parsers, the single-document parser among
 * them, and hands it to the shared zip walk with a fixed description of which item types to merge
 * and when an entry counts. All the sub-parsers are built on the same id source. Both parse
 * methods are const and keep their results in locals.
 */
#include "loading/parsers/asset_parser_behavior.h"

#include <array>

#include "assets/animation_tagged_clip_parser.h"
#include "assets/constraint_solver_data_item.h"
#include "assets/event_definitions_parser.h"
#include "assets/item_collection.h"
#include "loading/parsers/asset_parser_anim.h"
#include "loading/parsers/asset_parser_constraint_solver.h"
#include "loading/parsers/asset_parser_generic.h"
#include "loading/parsers/asset_parser_hierarchy.h"
#include "loading/parsers/asset_parser_rt_rig.h"

namespace loading::parsers {

namespace {

constexpr std::array<std::string_view, 1> kBehaviorExtensions = {".behavior"};
constexpr std::array<std::string_view, 1> kBehaviorLegacyExtensions = {".behave"};
// There is no leading dot, so "walk.behavior.zip" and a file called just "behavior.zip" both
// match.
constexpr std::array<std::string_view, 1> kZipExtensions = {"behavior.zip"};
constexpr std::array<std::string_view, 1> kZipTypes = {"behavior/zip"};
constexpr std::array<std::string_view, 1> kZipLegacyExtensions = {"behave.zip"};

// Matched as an ending like the others, so "walk/event_definitions.json" fits too.
// GenericAssetParser keeps only a span of this array, which therefore has to outlive the parser.
constexpr std::array<std::string_view, 1> kEventDefinitionNames = {"event_definitions.json"};
constexpr std::array<std::string_view, 1> kTagExtensions = {".tag"};

// Hierarchies and reproportions are parsed and left out.
const std::array<std::type_index, 7> kMergedTypes = {
    typeid(asset::BehaviorItem),         typeid(asset::ModelAnimationClip),
    typeid(asset::ModelAnimationRtRigClip), typeid(asset::EventDefinitionsItem),
    typeid(asset::ConstraintSolverDataItem), typeid(asset::RigGraphItem),
    typeid(asset::AnimationTaggedClipItem)};

// An entry counts once its sub-parser answered a collection, whatever it held.
bool subParseAnswered(const asset::ItemCollection&, std::size_t, const asset::ItemCollection&) { return true; }

// kMergedTypes has to stay defined above this object, because namespace-level objects of one
// source file are initialised in the order they are written.
const loaders::ZippedAssetKind kBehaviorZipKind = {"Could not load behavior zip file: %s",
                                                   "Could not load '%s' from behavior zip '%s'.", kMergedTypes,
                                                   subParseAnswered, true};

}  // namespace

std::shared_ptr<asset::ItemCollection> AssetParserBehavior::parse(std::string_view uri, const std::uint8_t* data,
                                                                  std::size_t size, const LoadInfo&) const {
  // ".behave" also finds the start of ".behavior".
  std::size_t cut = uri.find(".behave");
  // For "walk.behavior" the first search finds nothing and this one gives 4, so the item is named
  // "walk". For "walk.behave" the first search already gives 4.
  if (cut == std::string_view::npos) cut = uri.find(".behavior");
  // A URI with neither ending is refused whatever its bytes hold, because the item name is cut
  // from it.
  if (cut == std::string_view::npos || !fitsReader(size)) return {};
  const std::string_view json(reinterpret_cast<const char*>(data), size);
  std::shared_ptr<asset::BehaviorItem> item =
      asset::makeBehaviorItem(json, uri.substr(0, cut), idSource().nextAssetId());
  // The id was requested before the JSON was read, so a document that yields no item has asked for
  // one too.
  if (item == nullptr) return {};
  auto collection = std::make_shared<asset::ItemCollection>(&idSource(), uri);
  collection->getOrCreateContainer(typeid(asset::BehaviorItem));
  collection->addTypedItem(item);
  return collection;
}

NameList AssetParserBehavior::extensions() const { return kBehaviorExtensions; }
NameList AssetParserBehavior::legacyExtensions() const { return kBehaviorLegacyExtensions; }

// Supporting a further kind of entry takes a sub-parser in this list and its item type in
// kMergedTypes; with the sub-parser alone the items would be read and then left out.
AssetParserBehaviorZip::AssetParserBehaviorZip(asset::IAssetIdSource& idSource)
    : AssetParserBase(idSource),
      subParsers_{std::make_shared<AssetParserBehavior>(idSource),
                  std::make_shared<AssetParserHierarchy>(idSource),
                  std::make_shared<AssetParserAnim>(idSource, false),
                  std::make_shared<AssetParserRtRigAnim>(idSource),
                  std::make_shared<GenericAssetParser<asset::EventDefinitionsItem>>(idSource, kEventDefinitionNames,
                                                                                    asset::parseEventDefinitions),
                  std::make_shared<AssetParserConstraintSolver>(idSource),
                  std::make_shared<AssetParserRtRig>(idSource),
                  std::make_shared<GenericAssetParser<asset::AnimationTaggedClipItem>>(
                      idSource, kTagExtensions, asset::parseAnimationTaggedClip)} {}

std::shared_ptr<asset::ItemCollection> AssetParserBehaviorZip::parse(std::string_view uri, const std::uint8_t* data,
                                                                     std::size_t size, const LoadInfo& loadInfo) const {
  // The lambda holds uri by reference, so it is valid only while this call runs.
  return loaders::walkZippedAsset(uri, data, size, loadInfo, subParsers_, kBehaviorZipKind,
                                  [&] { return std::make_shared<asset::ItemCollection>(&idSource(), uri); });
}

NameList AssetParserBehaviorZip::extensions() const { return kZipExtensions; }
NameList AssetParserBehaviorZip::contentTypes() const { return kZipTypes; }
NameList AssetParserBehaviorZip::legacyExtensions() const { return kZipLegacyExtensions; }

bool AssetParserBehaviorZip::canParseData(std::span<const std::uint8_t> bytes) const {
  // The length test comes first so that shorter input, empty included, is never indexed. An
  // archive without entries starts with a different signature and gives false.
  return bytes.size() >= 4 && bytes[0] == 'P' && bytes[1] == 'K' && bytes[2] == 3 && bytes[3] == 4;
}

}  // namespace loading::parsers
