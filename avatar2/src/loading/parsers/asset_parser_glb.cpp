/*
 * Builds avatar models from GLB bytes or from an already parsed glTF model, then adds rig items
 * from the archive embedded in them. Both routes end in mergeEmbeddedRig, which runs the
 * zipped-rig parser on that archive and copies chosen item types across; they differ in how the
 * collection is built and in how many types are taken. A model that cannot be built is logged with
 * its URI redacted and answered with null.
 */
#include "loading/parsers/asset_parser_glb.h"

#include <array>

#include "assets/gltf/gltf_binary.h"
#include "assets/gltf/gltf_item_collection.h"
#include "assets/gltf/gltf_material_item.h"
#include "logger/logger.h"
#include "assets/animation_items.h"
#include "loading/loaders/uri_redaction.h"

namespace loading::parsers {

namespace {

// "hero.glb.zst" does not end in ".glb", so the compressed form needs an entry of its own.
constexpr std::array<std::string_view, 3> kExtensions = {".glb", ".glb.zst", ".gltfModel"};
constexpr std::array<std::string_view, 1> kContentTypes = {"model/gltf-binary"};

// Rig items a model's embedded archive adds to the model loaded from bytes; a model handed
// over already parsed takes the first four only, without rig graphs and reproportions.
const std::array<std::type_index, 6> kEmbeddedRigTypes = {
    typeid(asset::ProceduralJointsItem), typeid(asset::SkeletonEncodingItem), typeid(asset::ModelAnimationHierarchy),
    typeid(asset::ModelAnimationClip),   typeid(asset::RigGraphItem),         typeid(asset::ReproportionItem)};
// Makes the order of kEmbeddedRigTypes matter: taking 4 of the 6 leaves out indexes 4 and 5, the
// rig graph and the reproportion. A type inserted ahead of those two moves the cut.
constexpr std::size_t kParsedModelRigTypeCount = 4;

// The format has to contain exactly one %s, which the redacted URI fills.
void logError(const char* format, std::string_view uri) {
  KYX_LOG(logger::Level::Error, format, avatar::redactUri(uri).c_str());
}

}  // namespace

AssetParserGlb::AssetParserGlb(asset::IAssetIdSource& idSource, const asset::TintColor& tint, bool useDefaultImage)
    : AssetParserBase(idSource), tint_(tint), useDefaultImage_(useDefaultImage), rigParser_(idSource) {
  asset::createDefaultMaterial(idSource);
}

AssetParserGlb::~AssetParserGlb() { asset::releaseDefaultMaterial(); }

NameList AssetParserGlb::extensions() const { return kExtensions; }
NameList AssetParserGlb::contentTypes() const { return kContentTypes; }

std::shared_ptr<asset::ItemCollection> AssetParserGlb::parse(std::string_view uri, const std::uint8_t* data,
                                                             std::size_t size, const LoadInfo& loadInfo) const {
  // Oversized input never reaches the loader; the null chosen for it shares the log line and the
  // empty answer of a failed load.
  std::shared_ptr<asset::GltfItemCollection> collection =
      fitsReader(size) ? asset::loadGltfItemCollection(uri, data, size, useDefaultImage_, tint_, &idSource(),
                                                       loadInfo)
                       : nullptr;
  if (!collection) {
    logError("Failed to parse glb asset: %s", uri);
    return {};
  }
  mergeEmbeddedRig(*collection, collection->embeddedBinary(), loadInfo, kEmbeddedRigTypes);
  return collection;
}

std::shared_ptr<asset::ItemCollection> AssetParserGlb::parseModel(std::string_view uri, const gltf::Model* model,
                                                                  const LoadInfo& loadInfo) const {
  // Has to come before the builder call, which dereferences the pointer.
  if (model == nullptr) {
    logError("Tried to load an Avatar with a null CDL gltf model: %s", uri);
    return {};
  }
  std::shared_ptr<asset::GltfItemCollection> collection = asset::loadGltfItemCollectionFromModel(
      uri, *model, useDefaultImage_, tint_, &idSource(), loadInfo);
  if (!collection) {
    logError("Failed to parse gltf asset: %s", uri);
    return {};
  }
  mergeEmbeddedRig(*collection, collection->embeddedBinary(), loadInfo,
                   std::span(kEmbeddedRigTypes).first(kParsedModelRigTypeCount));
  return collection;
}

void AssetParserGlb::mergeEmbeddedRig(asset::ItemCollection& collection, const std::vector<std::uint8_t>& archive,
                                      const LoadInfo& loadInfo, std::span<const std::type_index> types) const {
  if (archive.empty()) return;
  // The archive comes without a URI, so the rig parser is given the name gltf has for this binary.
  // Without a name nothing is merged.
  std::optional<std::string_view> name = gltf::getBinaryName(gltf::RuntimeRigRetargeting);
  if (!name) return;
  // Items of types outside the list are not copied, even if the archive held them.
  if (auto rig = rigParser_.parse(*name, archive.data(), archive.size(), loadInfo))
    for (std::type_index type : types) collection.copyItemsOfType(*rig, type);
}

}  // namespace loading::parsers
