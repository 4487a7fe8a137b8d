/*
 * Parses zipped animation assets by handing the archive to walkZippedAsset with a fixed set of
 * sub-parsers and a kind that describes the merge. The kind names the item types to keep, the log
 * messages and the test for a merged entry. The walk calls back for a collection once the archive
 * is open.
 */
#include "loading/parsers/asset_parser_anim_zip.h"

#include <array>

#include "assets/animation_items.h"
#include "assets/item_collection.h"
#include "loading/parsers/asset_parser_anim.h"
#include "loading/parsers/asset_parser_hierarchy.h"
#include "loading/parsers/asset_parser_procedural_joints.h"
#include "loading/parsers/asset_parser_rt_rig.h"
#include "loading/parsers/asset_parser_skeleton_encoding.h"

namespace loading::parsers {

namespace {

constexpr std::array<std::string_view, 1> kAnimZipExtensions = {".anim.zip"};
constexpr std::array<std::string_view, 1> kAnimZipTypes = {"application/zip"};
constexpr std::array<std::string_view, 1> kRigZipExtensions = {".rig.zip"};
constexpr std::array<std::string_view, 1> kRigZipTypes = {"rig/zip"};

// Items of other types that a sub-parser may answer are not copied from its collection, so a new
// sub-parser needs its item type listed here.
const std::array<std::type_index, 6> kMergedTypes = {
    typeid(asset::ProceduralJointsItem),    typeid(asset::ReproportionItem),   typeid(asset::SkeletonEncodingItem),
    typeid(asset::ModelAnimationHierarchy), typeid(asset::ModelAnimationClip), typeid(asset::RigGraphItem)};

// If the target held 4 items of these types and holds 5 after the copy, the entry counts; if it
// still holds 4, the walk logs entryMessage.
bool collectionGrew(const asset::ItemCollection& target, std::size_t itemsBefore, const asset::ItemCollection&) {
  return loaders::countItems(target, kMergedTypes) > itemsBefore;
}

// The final false makes an archive from which no entry merged answer null instead of an empty
// collection.
const loaders::ZippedAssetKind kAnimZipKind = {"Could not load anim zip file: %s",
                                               "Could not merge '%s' from anim zip '%s'.", kMergedTypes, collectionGrew,
                                               false};

}  // namespace

// The walk uses the first sub-parser that accepts an entry's name, so this order is also their
// precedence, with the rig parser last and present only when rigFiles is set.
AssetParserAnimZip::AssetParserAnimZip(asset::IAssetIdSource& idSource, bool legacyAdditive, bool rigFiles)
    : AssetParserBase(idSource),
      subParsers_{std::make_shared<AssetParserHierarchy>(idSource),
                  std::make_shared<AssetParserAnim>(idSource, legacyAdditive),
                  std::make_shared<AssetParserProceduralJoints>(idSource),
                  std::make_shared<AssetParserSkeletonEncoding>(idSource)} {
  if (rigFiles) subParsers_.push_back(std::make_shared<AssetParserRtRig>(idSource));
}

std::shared_ptr<asset::ItemCollection> AssetParserAnimZip::parse(std::string_view uri, const std::uint8_t* data,
                                                                 std::size_t size, const LoadInfo& loadInfo) const {
  // Capturing by reference is enough, as the walk calls the lambda before it returns.
  return loaders::walkZippedAsset(uri, data, size, loadInfo, subParsers_, kAnimZipKind,
                                  [&] { return std::make_shared<asset::ItemCollection>(&idSource(), uri); });
}

NameList AssetParserAnimZip::extensions() const { return kAnimZipExtensions; }
NameList AssetParserAnimZip::contentTypes() const { return kAnimZipTypes; }
NameList AssetParserRtRigZip::extensions() const { return kRigZipExtensions; }
NameList AssetParserRtRigZip::contentTypes() const { return kRigZipTypes; }

}  // namespace loading::parsers
