/*
 * Builds the runtime items of one glTF model: images, materials, meshes with their primitives,
 * nodes and skins. The two load functions at the end fill the collection's model, from GLB bytes
 * or from another model, and pass it to buildItems, which fixes the order of all steps. An item
 * kind is filed before the kinds that look it up: images before materials, materials before
 * meshes, and meshes and skins before nodes are connected. A step that answers false makes the
 * load answer null, so callers never receive a half-built collection.
 */
#include "assets/gltf/gltf_item_collection.h"

#include <cmath>
#include <map>
#include <unordered_set>

#include "assets/gltf/gltf_binary.h"
#include "assets/images/gltf_image_decoding.h"
#include "assets/images/gltf_image_item.h"
#include "assets/gltf/gltf_loader.h"
#include "assets/gltf/gltf_material_item.h"
#include "assets/gltf/gltf_mesh_item.h"
#include "assets/gltf/gltf_node_item.h"
#include "assets/gltf/gltf_skin_item.h"
#include "assets/gltf/gltf_vendor_metadata.h"
#include "logger/logger.h"
#include "core/profiling/named_scope.h"
#include "core/profiling/source_log.h"
#include "assets/image_item.h"
#include "assets/material_item.h"
#include "assets/mesh_item.h"
#include "assets/mesh_primitive_item.h"
#include "assets/skin_item.h"
#include "loading/loaders/uri_redaction.h"

namespace asset {
namespace {

// The last base level that fitTextureBudget tries before it gives up.
constexpr std::uint32_t kMaxBaseLevel = 20;
// The texture budget that means none.
constexpr std::uint32_t kNoTextureBudget = 0xFFFFFFFFu;
// The five levels of detail.
constexpr std::uint32_t kEveryLevelOfDetail = 0x1F;

// The sRGB transfer curve for one channel in 0 to 1: 0.5 becomes about 0.214, and 0.04 takes the
// straight part and becomes about 0.0031. Negative values also take the straight part, so pow gets
// no negative base.
float srgbToLinear(float c) { return c < 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }

// Runs whether or not the parse succeeded, because a document that loads can still carry warnings.
void logModelTexts(const gltf::Model& model) {
  if (model.hasWarnings()) KYX_LOG_AS(logger::Level::Warn, "GltfItemCollection",
      "glTF load warning: %s", model.warningText().c_str());
  if (model.hasErrors()) KYX_LOG_AS(logger::Level::Error, "GltfItemCollection",
      "glTF load error: %s", model.errorText().c_str());
}

// Whether following parents from some node leads back to it. Nodes own their
// children, so such a ring would keep itself alive for ever.
bool hasCycle(const ItemList& nodes) {
  // OnPath marks nodes met in the current walk, Done those whose walk ended without a ring.
  enum Mark : std::uint8_t { Unvisited, OnPath, Done };
  std::vector<Mark> marks(nodes.size(), Unvisited);
  std::vector<std::size_t> path;
  for (std::size_t start = 0; start < nodes.size(); ++start) {
    std::size_t at = start;
    path.clear();
    // Each node is marked once over all walks, so the check stays linear in the node count. Parent
    // indexes must be negative or below that count, as they index the marks directly.
    while (marks[at] == Unvisited) {
      marks[at] = OnPath;
      path.push_back(at);
      const std::int32_t parent = static_cast<const NodeItem&>(*nodes[at]).parentIndex;
      // Leaves `at` on a root that is itself marked OnPath, which is why the test after the loop
      // also asks for a parent.
      if (parent < 0) break;
      at = static_cast<std::size_t>(parent);
    }
    // With parents 0→1, 1→2, 2→1, the walk from 0 returns to 1, which is OnPath and has a parent:
    // a ring. With 0→1 and 1 a root, it stops at 1, which has no parent: no ring. Ending on a Done
    // node is no ring either.
    if (marks[at] == OnPath && static_cast<const NodeItem&>(*nodes[at]).parentIndex >= 0) return true;
    for (std::size_t node : path) marks[node] = Done;
  }
  return false;
}

}  // namespace

// The model starts out empty, and the load functions fill it through model() before they call
// buildItems.
GltfItemCollection::GltfItemCollection(IAssetIdSource* idSource, bool useDefaultImage)
    : ItemCollection(idSource), model_(std::make_shared<gltf::Model>()) {
  gltf::setVendorInt(model_->document.extras, "Option_UseDefaultImage", useDefaultImage ? 1 : 0);
}

bool GltfItemCollection::isSourceDataReleased() const { return ItemCollection::isSourceDataReleased() && !model_; }

// Gives up this collection's share of the model; its memory goes once no other owner holds it.
// model() is null from here on, so buildItems must have run before.
void GltfItemCollection::releaseSourceData() {
  ItemCollection::releaseSourceData();
  model_.reset();
}

// Makes the item reachable both by asset id and through its kind's list. Callers pass the general
// item type, such as MaterialItem, not the glTF class, since the lookups here ask for the general
// type.
void GltfItemCollection::fileItem(const std::shared_ptr<Item>& item, std::type_index type) {
  putById(item);
  findContainer(type)->add(item);
}

// Collects the images that textures use, without duplicates and in order of first use, then
// decodes them. Texture sources 2, -1, 0, 2 give the list 2, 0. An image that no texture uses gets
// no item.
bool GltfItemCollection::buildImages(std::vector<std::int32_t>& imageIndices) {
  std::unordered_set<std::int32_t> distinct;
  for (const auto& texture : model_->document.textures) {
    const std::int32_t source = gltf::textureImageSource(texture);
    if (source != -1 && distinct.insert(source).second) imageIndices.push_back(source);
  }
  auto& images = model_->document.images;
  // A bad index is logged and dropped and the load goes on, while a failed decode or transcode
  // below ends it.
  std::erase_if(imageIndices, [&](std::int32_t index) {
    if (index >= 0 && static_cast<std::size_t>(index) < images.size()) return false;
    KYX_LOG_AS(logger::Level::Error, "GltfItemCollection", "Image index %d out of bounds in glTF model", index);
    return true;
  });
  for (std::int32_t index : imageIndices) {
    auto& image = images[static_cast<std::size_t>(index)];
    if (!images::decodeImage(*model_, image, 4)) {
      KYX_LOG_AS(logger::Level::Error, "GltfItemCollection", "Failed to unpack image %d in glTF model", index);
      return false;
    }
    if (!model_->transcodeUastcImage(image)) {
      KYX_LOG_AS(logger::Level::Error, "GltfItemCollection", "Failed to transcode image %d in glTF model", index);
      return false;
    }
  }
  return true;
}

// Creates the mesh items and files their primitives and buffers by id as well, so each can be
// looked up on its own.
bool GltfItemCollection::buildMeshes() {
  std::uint64_t missingMaterials = 0;
  const ItemList& materials = getItemsOfType<MaterialItem>();
  auto meshes = findContainer(typeid(MeshItem));
  for (const auto& mesh : model_->document.meshes) {
    auto item = createGltfMeshItem(*this, mesh, missingMaterials, materials, *idSource(), loadSettings_);
    if (item) {
      // The built-in default model shows at every level of detail. Its meshes say so
      // before the collection is registered, so the host's resource notice reads it.
      if (defaultModel_ != 0) item->setLodFlags(kEveryLevelOfDetail);
      for (const auto& primitive : item->primitives()) {
        putById(primitive);
        findContainer(typeid(MeshPrimitiveItem))->add(primitive);
        auto* gltfPrimitive = static_cast<GltfMeshPrimitiveItem*>(primitive.get());
        insertById(gltfPrimitive->vertexBuffer());
        // Morph target and skinning buffers are optional; the vertex buffer is inserted for every
        // primitive.
        if (gltfPrimitive->morphTargetBuffer()) insertById(gltfPrimitive->morphTargetBuffer());
        if (gltfPrimitive->compactSkinningData()) insertById(gltfPrimitive->compactSkinningData());
      }
      putById(item);
    }
    // A mesh that gave no item is added as null, so that list positions stay equal to glTF mesh
    // indexes while nodes are connected. buildItems removes the nulls afterwards.
    meshes->add(item);
  }
  // The shared fallback is filed once, however many primitives lack a material, and after the
  // document's own materials, whose list positions therefore stay their glTF indexes.
  if (missingMaterials > 0) {
    if (auto fallback = defaultMaterial()) fileItem(fallback, typeid(MaterialItem));
  }
  return true;
}

// Lowers texture detail until the images fit the load's byte limit. A limit of 0 removes all image
// items, and the value for no budget leaves them untouched.
bool GltfItemCollection::fitTextureBudget() {
  const std::uint32_t budget = loadSettings_.maxTextureMemoryBytes;
  if (budget == kNoTextureBudget) return true;
  if (budget == 0) {
    removeItemsOfType(typeid(ImageItem));
    return true;
  }
  auto images = findContainer(typeid(ImageItem));
  // Asks the images anew at each call, since their base levels change between calls. The 64-bit
  // sum keeps many large images from wrapping round to a small total.
  auto total = [&] {
    std::uint64_t sum = 0;
    for (std::uint32_t i = 0; i < images->ids.size(); ++i) {
      ImageInfo info{};
      std::static_pointer_cast<ImageItem>(getImage(i))->getInfo(info);
      sum += info.dataSize;
    }
    return sum;
  };
  const std::uint32_t limit = budget;
  if (total() <= limit) return true;
  // All images move up one level together, and the first level that fits wins, so no more detail
  // is given up than needed. An image with 3 mips stays at its last, level 2, when the loop
  // reaches 5.
  for (std::uint32_t level = 1; level <= kMaxBaseLevel; ++level) {
    for (std::uint32_t i = 0; i < images->ids.size(); ++i) {
      auto image = std::static_pointer_cast<ImageItem>(getImage(i));
      const std::uint32_t mips = image->mipCount();
      image->setBaseLevel(level < mips ? level : (mips > 0 ? mips - 1 : 0));
    }
    if (total() <= limit) return true;
  }
  KYX_LOG_AS(logger::Level::Error, "GltfItemCollection",
      "Could not get glb image sizes below maxTextureMemoryBytes of %d",
          static_cast<std::int32_t>(budget));
  return false;
}

bool GltfItemCollection::buildItems(const loading::LoadInfo& load, const TintColor& tint) {
  // Copied first because buildMeshes and fitTextureBudget read these members.
  loadSettings_ = load.loadSettings;
  fromSpecification_ = load.fromSpecification;
  defaultModel_ = load.defaultModel;
  loadFlagC_ = load.loadFlagC;
  auto& document = model_->document;
  if (defaultModel_ != 0) {
    // Tints the default model only. The scaling must come before the materials are created, as
    // they copy the base colour factor out of the model.
    const std::array<float, 3> linear = {srgbToLinear(tint[0]), srgbToLinear(tint[1]), srgbToLinear(tint[2])};
    for (std::size_t i = 0; i < document.materials.size(); ++i) model_->scaleBaseColor(static_cast<std::int32_t>(i), linear);
  }
  std::vector<std::int32_t> imageIndices;
  if (!buildImages(imageIndices)) return false;
  for (const auto& mesh : document.meshes) hasDefaultMorphWeights_ = hasDefaultMorphWeights_ || !mesh.weights.empty();

  for (std::int32_t index : imageIndices) {
    auto image = GltfImageItem::create(model_, document.images[static_cast<std::size_t>(index)], index,
                                       idSource()->nextAssetId());
    if (!image) return false;
    fileItem(image, typeid(ImageItem));
  }
  const ItemList& images = getItemsOfType<ImageItem>();
  for (std::size_t i = 0; i < document.materials.size(); ++i) {
    auto material = GltfMaterialItem::create(*model_, static_cast<std::int32_t>(i), images, idSource()->nextAssetId());
    if (!material) return false;
    fileItem(material, typeid(MaterialItem));
  }
  if (!buildMeshes()) return false;
  // Nodes are filed in document order, so a parent index is also a position in the node list, as
  // hasCycle needs.
  for (std::size_t i = 0; i < document.nodes.size(); ++i) {
    fileItem(GltfNodeItem::create(document.nodes[i], static_cast<std::int32_t>(i), idSource()->nextAssetId()),
             typeid(NodeItem));
  }
  for (const auto& skin : document.skins) {
    auto item = GltfSkinItem::create(*model_, skin, idSource()->nextAssetId());
    if (!item) return false;
    fileItem(item, typeid(SkinItem));
  }
  // Links are made only once every node, skin and mesh exists, because a node may refer to one
  // that comes later in the document.
  const ItemList& nodes = getNodes();
  bool connected = true;
  for (const auto& node : nodes) {
    connected = NodeItem::connectChildren(std::static_pointer_cast<NodeItem>(node), nodes, getItemsOfType<SkinItem>(),
                                          getItemsOfType<MeshItem>());
    if (!connected) break;
  }
  const bool cycle = connected && hasCycle(nodes);
  if (cycle) KYX_LOG_AS(logger::Level::Error, "GltfItemCollection", "glTF load: node hierarchy has a cycle.");
  if (!connected || cycle) {
    // Nodes own their children: links made before the failure may close a ring that
    // would never be freed.
    for (const auto& node : nodes) static_cast<NodeItem&>(*node).children.clear();
    return false;
  }
  // Safe to compact only now: before the nodes were connected, removing a null would have shifted
  // the mesh indexes they use.
  std::erase(findContainer(typeid(MeshItem))->items, nullptr);

  // A first node already called RootNode needs no search, and the root name is then not set here.
  if (!nodes.empty() && nodes.front()->name() != "RootNode") {
    std::string root = findRootNodeName(nodes);
    if (root.empty()) {
      KYX_LOG_AS(logger::Level::Error, "GltfItemCollection",
          "Failed to find root node in %s, will use the first node in the list",
              avatar::redactUri(name()).c_str());
      root = nodes.front()->name();
    }
    setRootNodeName(root);
  }
  if (!fitTextureBudget()) return false;
  embeddedBinary_ = gltf::getBinary(*model_, gltf::RuntimeRigRetargeting);
  // The host is told of a model only when it has primitives to get ready, and then
  // says when it is ready to render; a model without one is ready at once.
  readyToRender_ = !hasMeshPrimitives();
  return true;
}

// Counts by name, so nodes that share a name share a count. For A with children B and C the counts
// are A 0, B 1, C 1, and the answer is A. Every name is entered with 0 first, or a node that is
// nobody's child would be missing from the map.
std::string findRootNodeName(const ItemList& nodes) {
  std::map<std::string, int> childCounts;
  for (const auto& node : nodes) childCounts.emplace(node->name(), 0);
  for (const auto& node : nodes) {
    for (const auto& child : static_cast<const NodeItem&>(*node).children) ++childCounts[child->name()];
  }
  for (const auto& [name, count] : childCounts) {
    if (count == 0) return name;
  }
  return {};
}

std::shared_ptr<GltfItemCollection> loadGltfItemCollection(std::string_view name, const std::uint8_t* bytes,
                                                           std::uint64_t byteCount, bool useDefaultImage,
                                                           const TintColor& tint, IAssetIdSource* idSource,
                                                           const loading::LoadInfo& load) {
  KYX_NAMED_SCOPE("Assets: glTF load");
  auto collection = std::make_shared<GltfItemCollection>(idSource, useDefaultImage);
  collection->setName(name);
  const bool parsed = gltf::loadGlb(bytes, byteCount, *collection->model(), true);
  // Logged before the result is tested, so the reasons for a failed parse appear too.
  logModelTexts(*collection->model());
  if (!parsed) {
    KYX_LOG_AS(logger::Level::Warn, "GltfItemCollection",
        "Failed to load glTF: %s", avatar::redactUri(collection->name()).c_str());
    return nullptr;
  }
  return collection->buildItems(load, tint) ? collection : nullptr;
}

// Assigns the given model to the collection's own one, because buildItems decodes images and may
// scale base colours in place.
std::shared_ptr<GltfItemCollection> loadGltfItemCollectionFromModel(std::string_view name, const gltf::Model& model,
                                                                    bool useDefaultImage, const TintColor& tint,
                                                                    IAssetIdSource* idSource,
                                                                    const loading::LoadInfo& load) {
  KYX_NAMED_SCOPE("Assets: glTF model load");
  auto collection = std::make_shared<GltfItemCollection>(idSource, useDefaultImage);
  collection->setName(name);
  *collection->model() = model;
  return collection->buildItems(load, tint) ? collection : nullptr;
}

}  // namespace asset
