/*
 * Fills flat records that the host can read without knowing the C++ types behind them. Names are
 * passed as pointers into the shared clip or hierarchy, which the asset keeps alive, so a record
 * must be filled again whenever that content changes.
 */
#include "assets/animation_asset_records.h"

#include <algorithm>
#include <iterator>

#include "animation/clip.h"
#include "animation/hierarchy.h"
#include "animation/pose.h"

namespace animation {
namespace {

constexpr std::size_t kRestFloats = 10;

}  // namespace

// A null clip is replaced by an empty one, so fillRecord can dereference clip_ unchecked.
AnimationClipAsset::AnimationClipAsset(std::unique_ptr<Clip> owned)
    : clip_(owned ? std::move(owned) : std::make_unique<Clip>()), shared_(clip_) {
  fillRecord();
}

void AnimationClipAsset::replaceContent(Clip content) {
  *clip_ = std::move(content);
  // The assignment may move or free the old name buffers, so the record's pointers are taken anew.
  fillRecord();
}

// Leaves assetId alone, so an id set earlier survives replaceContent.
void AnimationClipAsset::fillRecord() {
  record_.name = clip_->name.c_str();
  record_.hierarchyName = clip_->hierarchyName.c_str();
  record_.hierarchyVersion = clip_->hierarchyVersion;
  record_.numJoints = clip_->numJoints;
  record_.numFloats = clip_->numFloats;
  record_.numFrames = clip_->numFrames;
  record_.frameTime = clip_->frameTime;
  record_.looping = clip_->looping;
  record_.additive = clip_->additive;
}

AnimationHierarchyAsset::AnimationHierarchyAsset(std::shared_ptr<const Hierarchy> shared)
    : hierarchy_(std::move(shared)) {
  // Without a hierarchy the record keeps its null pointers and zero counts.
  if (!hierarchy_) return;
  const Hierarchy& h = *hierarchy_;
  for (const auto& name : h.indexer.jointNames) jointNames_.push_back(name.c_str());
  for (const auto& name : h.indexer.floatNames) floatNames_.push_back(name.c_str());
  // One record per joint, zero where the hierarchy has no rest transform for it, so the
  // host can read jointCount records whatever the default pose holds.
  restPose_.assign(jointNames_.size() * kRestFloats, 0.0f);
  if (h.defaultPose) {
    const std::size_t count = std::min(jointNames_.size(), h.defaultPose->jointTransforms.size());
    for (std::size_t joint = 0; joint < count; ++joint) {
      const math::Transform& t = h.defaultPose->jointTransforms[joint];
      const float values[kRestFloats] = {t.translation.x, t.translation.y, t.translation.z, t.rotation.x, t.rotation.y,
                                         t.rotation.z,    t.rotation.w,    t.scale.x,       t.scale.y,    t.scale.z};
      // Joint 2 starts at float 20 and fills slots 20 to 29.
      std::copy(std::begin(values), std::end(values), restPose_.begin() + static_cast<std::ptrdiff_t>(joint * kRestFloats));
    }
  }
  record_.name = h.name.c_str();
  record_.version = h.version;
  record_.jointCount = static_cast<std::int32_t>(jointNames_.size());
  record_.floatCount = static_cast<std::int32_t>(floatNames_.size());
  record_.parents = h.parents.data();
  // Taken only once the tables are full, since push_back can move their storage.
  record_.jointNames = jointNames_.data();
  record_.floatNames = floatNames_.data();
  record_.restPose = restPose_.data();
}

}  // namespace animation
