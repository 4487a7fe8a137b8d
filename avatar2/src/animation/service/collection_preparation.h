#pragma once

#include <memory>
#include <string_view>

#include "assets/item_container.h"

namespace asset {
class AnimationClipItemBase;
class ItemCollection;
class SkeletonEncodingItem;
}  // namespace asset
namespace loading {
struct LoadInfo;
}

// Preparation of freshly parsed animation collections, run on the parsing thread
// before a collection is handed out. Each step changes only the collection it is given.
namespace animation {

class Hierarchy;

// Converts the legacy additive clips among the items into the current additive form,
// against the given hierarchy or the runtime rig, whichever the clip was made for.
void convertLegacyAdditiveClips(const std::shared_ptr<const Hierarchy>& hierarchy, const asset::ItemList& clips);
// Rebuilds one clip frame by frame against the hierarchy's default pose; false, with
// the clip unchanged, when its frames are not additive.
bool applyLegacyAdditiveBlend(asset::AnimationClipItemBase& item, const std::shared_ptr<const Hierarchy>& hierarchy);
// Takes the runtime-rig encoding (the last one whose name holds "runtime_rig.encoding")
// out of the collection; the other encodings stay.
std::shared_ptr<asset::SkeletonEncodingItem> takeRuntimeRigEncoding(asset::ItemCollection& collection);
// A new collection of the same name and id source sharing the procedural joints,
// skeleton encodings, hierarchies and clips of the collection.
std::shared_ptr<asset::ItemCollection> copyOriginalContent(const asset::ItemCollection& collection);

// The two parse hooks, one chosen by whether the runtime rig is in use; each gets the
// resource name, the parsed collection and the load's description.
// The legacy preparation: converts legacy additive clips against the first hierarchy.
void prepareLegacyCollection(std::string_view name, asset::ItemCollection& collection,
                             const loading::LoadInfo& loadInfo);
// The runtime-rig preparation, for loads that ask for it: converts legacy additive
// clips, keeps the former content in an original-collection item named after the
// resource, and makes the collection animate the built-in runtime-rig hierarchy.
void prepareRtRigCollection(std::string_view name, asset::ItemCollection& collection,
                            const loading::LoadInfo& loadInfo);

}  // namespace animation
