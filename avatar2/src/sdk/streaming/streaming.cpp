/*
 * Keeps skeleton encodings by asset id so that they can be found again later. Registering a
 * collection also registers the collection held by its first original item, and both go through
 * the same private helper. The two update steps report success and do no work.
 */
#include "sdk/streaming/streaming.h"

#include "sdk/asset_items/AnimationItems.h"
#include "sdk/asset_items/ItemCollection.h"
#include "sdk/asset_items/OriginalItemCollection.h"

namespace avatar::streaming {

StreamingResult Streaming::preUpdate(float) { return {}; }
StreamingResult Streaming::postUpdate(float) { return {}; }

void Streaming::registerCollection(const ::asset::ItemCollection& collection) {
  registerEncodings(collection);
  const auto& originals = collection.getItemsOfType<::asset::OriginalItemCollection>();
  if (originals.empty()) return;
  const auto* original = dynamic_cast<const ::asset::OriginalItemCollection*>(originals.front().get());
  if (original != nullptr && original->original()) registerEncodings(*original->original());
}

void Streaming::registerEncodings(const ::asset::ItemCollection& collection) {
  const auto& encodings = collection.getItemsOfType<::asset::SkeletonEncodingItem>();
  // The first registration of an id wins. A collection without encodings leaves no entry, not even
  // an empty one.
  if (encodings.empty() || encodings_.contains(collection.assetId())) return;
  const auto& hierarchies = collection.getItemsOfType<::asset::ModelAnimationHierarchy>();
  // Only the first hierarchy is kept, and it may be null.
  encodings_.emplace(collection.assetId(),
                     SkeletonEncodings{encodings, hierarchies.empty() ? nullptr : hierarchies.front()});
}

// The pointer stays valid while more collections are registered, since an unordered_map does not
// move its elements when it rehashes.
const SkeletonEncodings* Streaming::findEncodings(std::uint32_t assetId) const {
  const auto found = encodings_.find(assetId);
  return found != encodings_.end() ? &found->second : nullptr;
}

}  // namespace avatar::streaming
