/*
 * Keeps the items of one load in two indexes: a map by asset id and one container per type in
 * insertion order. addItem writes to both, while addTypedItem fills only the container and
 * insertById only the map. Lookups by type and position take an id from the container and resolve
 * it through the map, whereas the list getters return the container's items directly. Releasing
 * source data and marking items ready walk the map, so they reach just the items entered there.
 */
#include "assets/item_collection.h"

#include "logger/logger.h"
#include "core/profiling/source_log.h"
#include "assets/animation_items.h"
#include "assets/colliders_item.h"
#include "assets/compact_skinning_data_item.h"
#include "assets/image_item.h"
#include "assets/material_item.h"
#include "assets/mesh_item.h"
#include "assets/mesh_primitive_item.h"
#include "assets/morph_target_buffer_item.h"
#include "assets/node_item.h"
#include "assets/skin_item.h"
#include "assets/vertex_buffer_item.h"

namespace asset {

ItemCollection::ItemCollection(IAssetIdSource* idSource) : ItemCollection(idSource, {}) {}

// The id source is used at once to number the collection itself, so it must not be null.
ItemCollection::ItemCollection(IAssetIdSource* idSource, std::string_view name)
    : Item(idSource->nextAssetId(), name), idSource_(idSource) {
  // These containers must exist before any item arrives, because adding to a type without one
  // files nothing. A further type needs an entry here or a getOrCreateContainer call.
  for (std::type_index type :
       {std::type_index(typeid(ImageItem)), std::type_index(typeid(MaterialItem)),
        std::type_index(typeid(MeshPrimitiveItem)), std::type_index(typeid(VertexBufferItem)),
        std::type_index(typeid(MorphTargetBufferItem)), std::type_index(typeid(MeshItem)),
        std::type_index(typeid(NodeItem)), std::type_index(typeid(SkinItem)),
        std::type_index(typeid(ModelAnimationClip)), std::type_index(typeid(ModelAnimationRtRigClip)),
        std::type_index(typeid(ModelAnimationHierarchy)), std::type_index(typeid(CollidersItem)),
        std::type_index(typeid(avatar::asset::CompactSkinningDataItem))}) {
    getOrCreateContainer(type);
  }
}

// One unreleased item makes the whole collection unreleased; an empty collection counts as
// released.
bool ItemCollection::isSourceDataReleased() const {
  for (const auto& [id, item] : idMap_) {
    if (!item->isSourceDataReleased()) return false;
  }
  return true;
}

void ItemCollection::releaseSourceData() {
  for (const auto& [id, item] : idMap_) item->releaseSourceData();
}

void ItemCollection::setReadyToRender() {
  for (const auto& [id, item] : idMap_) item->setReadyToRender();
}

ItemCollection& ItemCollection::operator=(const ItemCollection& other) {
  if (this == &other) return *this;
  idMap_ = other.idMap_;
  typeMap_.clear();
  for (const auto& [type, container] : other.typeMap_) {
    // Copying the map alone would share the containers through their pointers, and clearing one
    // would empty both collections.
    auto copy = std::make_shared<ItemContainer>();
    copy->ids = container->ids;
    copy->items = container->items;
    typeMap_.emplace(type, std::move(copy));
  }
  rootNodeName_ = other.rootNodeName_;
  return *this;
}

ItemContainer* ItemCollection::findContainer(std::type_index type) const {
  const auto found = typeMap_.find(type);
  return found == typeMap_.end() ? nullptr : found->second.get();
}

void ItemCollection::getOrCreateContainer(std::type_index type) {
  if (!typeMap_.contains(type)) typeMap_.emplace(type, std::make_shared<ItemContainer>());
}

// Returns false when the type has no container or the asset id is already taken.
bool ItemCollection::addItem(const std::shared_ptr<Item>& item, std::type_index type) {
  if (!item) {
    KYX_LOG_AS(logger::Level::Error, "ItemCollection", "Assertion Failed (%s)", "item != nullptr");
    KYX_FATAL_AS("ItemCollection", "Attempted to add null item!");
  }
  auto container = findContainer(type);
  // The container is checked first, so a refused type leaves no stray entry in the id map; a
  // duplicate id likewise never reaches the container.
  if (!container || !insertById(item)) return false;
  container->add(item);
  return true;
}

// On a duplicate id the item already stored stays, unlike putById, which replaces it.
bool ItemCollection::insertById(const std::shared_ptr<Item>& item) {
  return idMap_.emplace(item->assetId(), item).second;
}

// Empties the container but keeps it, so items of this type can be added again.
void ItemCollection::removeItemsOfType(std::type_index type) {
  auto container = findContainer(type);
  if (!container) return;
  for (std::uint32_t id : container->ids) {
    auto found = idMap_.find(id);
    // An item filed by type alone has an id in the container but may have none in the map.
    if (found == idMap_.end()) continue;
    found->second->releaseSourceData();
    idMap_.erase(found);
  }
  container->clear();
}

void ItemCollection::copyItemsOfType(const ItemCollection& other, std::type_index type) {
  // Needed first, as addItem refuses a type without a container.
  getOrCreateContainer(type);
  for (const auto& item : other.itemsOf(type)) {
    // Skipping known ids means that copying the same items twice adds nothing.
    if (item && !idMap_.contains(item->assetId())) addItem(item, type);
  }
}

std::shared_ptr<Item> ItemCollection::getItemById(std::uint32_t assetId) const {
  auto found = idMap_.find(assetId);
  return found == idMap_.end() ? nullptr : found->second;
}

// The index counts non-empty items only: for a list of A, empty, B, index 1 gives B, although B
// sits at position 2 in the list.
std::shared_ptr<Item> ItemCollection::getItem(std::type_index type, std::uint32_t index) const {
  auto container = findContainer(type);
  if (!container || index >= container->ids.size()) return nullptr;
  return getItemById(container->ids[index]);
}

std::shared_ptr<Item> ItemCollection::getImage(std::uint32_t index) const { return getItem(typeid(ImageItem), index); }

// An unknown type yields the member emptyList_, so the returned reference never points to a
// temporary.
const ItemList& ItemCollection::itemsOf(std::type_index type) const {
  const ItemContainer* container = findContainer(type);
  return container ? container->items : emptyList_;
}

const ItemList& ItemCollection::getNodes() const { return itemsOf(typeid(NodeItem)); }

bool ItemCollection::hasMeshPrimitives() const { return !itemsOf(typeid(MeshPrimitiveItem)).empty(); }

}  // namespace asset
