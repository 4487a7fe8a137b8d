#pragma once

#include "sdk/asset_items/Item.h"

// Item types of the animation assets that every collection holds a container for.
namespace asset {

class ModelAnimationClip : public Item {
 public:
  using Item::Item;
};
class ModelAnimationRtRigClip : public Item {
 public:
  using Item::Item;
};
class ModelAnimationHierarchy : public Item {
 public:
  using Item::Item;
};

}  // namespace asset
