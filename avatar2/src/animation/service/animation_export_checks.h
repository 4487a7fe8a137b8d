#pragma once

#include <cstdint>
#include <memory>

#include "kyxAvatar2/kyxAvatar2_Asset.h"
#include "kyxAvatar2/kyxAvatar2_Types.h"
#include "assets/animation_items.h"

// What the exported animation functions share.
namespace animation::api {

// The source stem of their log lines.
inline constexpr const char* kAnimationSource = "Animation";

constexpr std::uint32_t idOf(kyxAvatar2ResourceId id) { return static_cast<std::uint32_t>(id); }

// Logs "Bad parameter in <exportName>. Required <condition>" and answers BadParameter.
kyxAvatar2Result require(const char* exportName, const char* condition);
// Logs "Attempting to find asset with invalid asset id" and answers BadParameter.
kyxAvatar2Result invalidAssetId();

// The loaded item of that id: BadParameter for id 0, the lookup's error for an unknown id.
kyxAvatar2Result findAsset(kyxAvatar2ResourceId assetId, std::shared_ptr<asset::Item>& found);

// The loaded item of that id and kind; NotFound for another kind.
template <class ItemType>
kyxAvatar2Result findItem(kyxAvatar2ResourceId assetId, std::shared_ptr<const ItemType>& found) {
  std::shared_ptr<asset::Item> item;
  if (const kyxAvatar2Result result = findAsset(assetId, item); result != kyxAvatar2Result_Success) return result;
  found = std::dynamic_pointer_cast<const ItemType>(item);
  return found ? kyxAvatar2Result_Success : kyxAvatar2Result_NotFound;
}

// A clip of either kind, legacy clips first: both hold the same clip and record.
kyxAvatar2Result findClipItem(kyxAvatar2ResourceId assetId, std::shared_ptr<const asset::AnimationClipItemBase>& found);

}  // namespace animation::api
