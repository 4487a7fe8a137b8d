#pragma once

#include <memory>

#include "assets/item_collection.h"

namespace asset {

// Told by the asset manager about collections as they are registered and dropped.
class IItemCollectionListener {
 public:
  virtual ~IItemCollectionListener() = default;
  virtual void onCollectionAdded(const ItemCollection& collection) = 0;
  virtual void onCollectionRemoved(const ItemCollection& collection) = 0;
  virtual void onItemAdded(const std::shared_ptr<Item>& item) = 0;
  virtual void onItemRemoved(const std::shared_ptr<Item>& item) = 0;
};

// A listener of the items of one type: each collection is announced item by item.
template <typename T>
class TypedItemListener : public IItemCollectionListener {
 public:
  void onCollectionAdded(const ItemCollection& collection) override {
    for (const auto& item : collection.getItemsOfType<T>()) onItemAdded(item);
  }
  void onCollectionRemoved(const ItemCollection& collection) override {
    for (const auto& item : collection.getItemsOfType<T>()) onItemRemoved(item);
  }
};

}  // namespace asset
