/*
 * Turns one glTF mesh into a mesh item if the load settings accept it. createGltfMeshItem copies
 * the mesh, derives its flags and stops there when the settings rule it out. Otherwise it rates
 * the quality, decides on morph targets, builds the primitives from the copy, then adds sub-meshes
 * and colliders. The order matters: primitives keep pointers into the copy, and colliders join the
 * collection once no failing step remains.
 */
#include "assets/gltf/gltf_mesh_item.h"

#include <bit>

#include "assets/gltf/gltf_colliders_item.h"
#include "assets/gltf/gltf_item_collection.h"
#include "assets/gltf/gltf_readers.h"
#include "assets/gltf/gltf_vendor_metadata.h"
#include "logger/logger.h"
#include "core/profiling/named_scope.h"
#include "core/profiling/source_log.h"

namespace asset {
namespace {

// Bit 1 << v for each value v in [0, count) that the mesh has; all of them, with a
// warning, when it has none.
template <typename Has>
std::uint32_t flagsOf(const tinygltf::Mesh& mesh, std::int32_t count, Has has, const char* warning) {
  std::uint32_t flags = 0;
  for (std::int32_t value = 0; value < count; ++value) {
    if (has(mesh, value)) flags |= 1u << value;
  }
  if (flags == 0) {
    KYX_LOG_AS(logger::Level::Warn, "GltfMeshItem", warning, mesh.name.c_str());
    // A mesh without markings counts for all values, so their absence alone does not filter it
    // out: count 5 gives (1 << 5) - 1 = 31.
    flags = (1u << count) - 1;
  }
  return flags;
}

// The levels of detail that keep morph targets: the lowest `count` levels requested.
std::uint32_t morphTargetLods(std::uint32_t lodFlags, std::uint32_t count) {
  while (static_cast<std::uint32_t>(std::popcount(lodFlags)) > count) {
    // Clears the highest set bit: 0b10110 with count 2 becomes 0b00110. Count 0 ends at flags 0,
    // where the loop stops before the shift amount could turn negative.
    lodFlags &= ~(1u << (31 - std::countl_zero(lodFlags)));
  }
  return lodFlags;
}

}  // namespace

// Searches for the words as substrings, ignoring ASCII case. An empty or unmatched name gives 0,
// which adds nothing to a mask of types.
std::uint32_t deduceSubMeshTypeFromName(std::string_view name) {
  // The first match wins, so the order carries meaning: "headwear" must come before "head", which
  // it contains, and "Outfit_Body" gives 0x001, not 0x002.
  static constexpr std::pair<std::string_view, std::uint32_t> kWords[] = {
      {"outfit", 0x001}, {"body", 0x002},  {"headwear", 0x200}, {"head", 0x004},  {"iercing", 0x400},
      {"facial", 0x100}, {"hair", 0x008},  {"brow", 0x010},     {"l_eye", 0x020}, {"r_eye", 0x040},
      {"lash", 0x080},   {"ring", 0x400},  {"eyewear", 0x001}};
  if (name.empty()) return 0;
  std::string lower(name);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (const auto& [word, type] : kWords) {
    if (lower.find(word) != std::string::npos) return type;
  }
  return 0;
}

std::shared_ptr<GltfMeshItem> createGltfMeshItem(GltfItemCollection& collection, const tinygltf::Mesh& mesh,
                                                 std::uint64_t& missingMaterials, const ItemList& materials,
                                                 IAssetIdSource& idSource, const kyxAvatar2EntityLoadSettings& settings) {
  KYX_NAMED_SCOPE("Assets: glTF mesh load");
  if (mesh.primitives.empty()) {
    KYX_LOG_AS(logger::Level::Error, "GltfMeshItem", "No primitives in glTF mesh: %s", mesh.name.c_str());
    return nullptr;
  }
  // Primitive items hold raw pointers into this copy, so it must outlive their use of them;
  // sourceMesh_ keeps it alive with the mesh item.
  auto source = std::make_shared<const tinygltf::Mesh>(mesh);
  auto item = std::make_shared<GltfMeshItem>(idSource.nextAssetId(), source->name);
  item->sourceMesh_ = source;
  item->styleFlags_ = flagsOf(*source, 2, gltf::meshHasStyle, "No styles found for glTF mesh: %s");
  item->lodFlags_ = flagsOf(*source, 5, gltf::meshHasLod, "No LODs found for glTF mesh: %s");
  item->manifestationFlags_ =
      flagsOf(*source, 5, gltf::meshHasManifestation, "No manifestations found for glTF mesh: %s");
  item->viewFlags_ = flagsOf(*source, 2, gltf::meshHasView, "No views found for glTF mesh: %s");
  // Each of the three groups needs a bit in common with the settings: requested levels 0b00011
  // against a mesh with 0b00100 reject it. Styles are not tested here. The asset id is already
  // taken by then.
  if ((settings.lodFlags & item->lodFlags_) == 0 || (settings.manifestationFlags & item->manifestationFlags_) == 0 ||
      (settings.viewFlags & item->viewFlags_) == 0) {
    return nullptr;
  }

  const std::int32_t highQuality = gltf::getMeshHighQuality(*source);
  item->highQualityExtra_ = (highQuality & 0x4) != 0;
  if ((highQuality & 0x3) != 0) {
    item->quality_ = 0;
  } else {
    // Quality 2 holds if each primitive has Color0 and lacks TexCoord0; the first one that differs
    // lowers the mesh to 1.
    item->quality_ = 2;
    for (const auto& primitive : source->primitives) {
      if (!gltf::hasAttribute(primitive, gltf::attribute::Color0) ||
          gltf::hasAttribute(primitive, gltf::attribute::TexCoord0)) {
        item->quality_ = 1;
        break;
      }
    }
  }

  // With levels 0b00111 requested and a limit of 2, levels 0b00011 keep morph targets, so a mesh
  // with just 0b00100 loses them. Its name list then stays empty, which also skips the count check
  // in each primitive.
  const bool keepMorphTargets = (morphTargetLods(settings.lodFlags, settings.numLodsWithMorphs) & item->lodFlags_) != 0;
  std::vector<std::string> morphTargetNames;
  if (keepMorphTargets) {
    gltf::getMorphTargetNames(*source, morphTargetNames);
    if (!morphTargetNames.empty() && morphTargetNames.size() != source->weights.size()) {
      KYX_LOG_AS(logger::Level::Warn, "GltfMeshItem",
          "Morph target names in mesh, but not one per morph target anim. Mesh: %s",
              source->name.c_str());
    }
  }

  for (std::uint32_t i = 0; i < source->primitives.size(); ++i) {
    auto primitive = createGltfMeshPrimitiveItem(collection, *source, item, i, missingMaterials, materials,
                                                 morphTargetNames, keepMorphTargets, idSource);
    // One primitive that cannot be built discards the whole mesh, but the missing materials
    // counted so far stay counted.
    if (!primitive) return nullptr;
    item->addPrimitive(std::move(primitive));
  }
  if (keepMorphTargets) item->defaultMorphWeights_ = source->weights;

  const std::uint32_t subMeshCount = gltf::getSubMeshCount(*source);
  for (std::uint32_t k = 0; k < subMeshCount; ++k) {
    gltf::SubMeshRecord record;
    gltf::readSubMesh(*source, k, record);
    SubMesh subMesh{record, deduceSubMeshTypeFromName(record.materialName)};
    item->subMeshInclusionFlags_ |= subMesh.type;
    item->subMeshes_.push_back(std::move(subMesh));
  }
  // The mask is narrowed while subMeshes_ keeps all records: types 0x001 and 0x008 with 0x008
  // requested leave 0x008.
  item->subMeshInclusionFlags_ &= settings.subMeshInclusionFlags;

  // Colliders are looked up by the mesh name and take their ids from the collection's source, not
  // from the idSource parameter.
  if (auto colliders = createGltfCollidersItem(*collection.model(), *collection.idSource(), item->name())) {
    item->colliders_ = colliders;
    collection.addItem(colliders, typeid(CollidersItem));
  }
  return item;
}

}  // namespace asset
