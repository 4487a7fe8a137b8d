#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include "assets/asset_id_source.h"
#include "assets/item.h"
#include "assets/item_container.h"

namespace asset {

// The items of one load, found by type and by asset id. It is itself an item.
class ItemCollection : public Item {
 public:
  explicit ItemCollection(IAssetIdSource* idSource);
  ItemCollection(IAssetIdSource* idSource, std::string_view name);
  ~ItemCollection() override = default;

  bool isSourceDataReleased() const override;
  void releaseSourceData() override;
  void setReadyToRender() override;

  // Takes over the other collection's items. Each type gets a container of its own
  // holding the same items, so removing a type through one collection leaves the
  // other's list untouched; name, asset id and id source stay.
  ItemCollection& operator=(const ItemCollection& other);

  // The type's container, owned by the collection; null when the type has none.
  ItemContainer* findContainer(std::type_index type) const;
  void getOrCreateContainer(std::type_index type);
  bool addItem(const std::shared_ptr<Item>& item, std::type_index type);
  template <typename T>
  void addTypedItem(const std::shared_ptr<T>& item) {
    if (auto container = findContainer(typeid(T))) container->add(item);
  }
  void removeItemsOfType(std::type_index type);
  void copyItemsOfType(const ItemCollection& other, std::type_index type);

  std::shared_ptr<Item> getItemById(std::uint32_t assetId) const;
  std::shared_ptr<Item> getItem(std::type_index type, std::uint32_t index) const;
  std::shared_ptr<Item> getImage(std::uint32_t index) const;
  template <typename T>
  const ItemList& getItemsOfType() const {
    return itemsOf(typeid(T));
  }
  const ItemList& getNodes() const;
  bool hasMeshPrimitives() const;

  IAssetIdSource* idSource() const { return idSource_; }
  const std::string& rootNodeName() const { return rootNodeName_; }
  void setRootNodeName(std::string_view name) { rootNodeName_ = name; }

 protected:
  // Enters an item into the id map only (the glTF build files items itself);
  // false when its id is already there.
  bool insertById(const std::shared_ptr<Item>& item);
  void putById(const std::shared_ptr<Item>& item) { idMap_[item->assetId()] = item; }
  const std::unordered_map<std::uint32_t, std::shared_ptr<Item>>& idMap() const { return idMap_; }

 private:
  const ItemList& itemsOf(std::type_index type) const;

  std::unordered_map<std::uint32_t, std::shared_ptr<Item>> idMap_;
  std::unordered_map<std::type_index, std::shared_ptr<ItemContainer>> typeMap_;
  IAssetIdSource* idSource_;
  ItemList emptyList_;
  std::string rootNodeName_;
};

}  // namespace asset
