/*
 * Blends, copies and clears a pose together with the events and float tags that travel with it.
 * The blends write into this object's own pose, then merge the extra data whether or not the pose
 * blend succeeded. Apart from reset(), the methods that touch the pose need it to be set.
 */
#include "behavior/behavior_pose.h"

#include <cmath>

#include "animation/clip.h"
#include "animation/pose.h"
#include "animation/pose_operations.h"
#include "behavior/register_value_type.h"

namespace avatar::behavior {

bool BehaviorPose::blend(const BehaviorPose& other, float weight) {
  const bool blended = animation::blendPoses(*pose, *other.pose, *pose, weight);
  mergeExtraData(other, weight);
  return blended;
}

bool BehaviorPose::blendPerJoint(const BehaviorPose& other, const float* jointWeights, float floatWeight,
                                 float eventWeight) {
  const bool blended = animation::blendPosesPerJoint(*pose, *other.pose, *pose, jointWeights, floatWeight);
  // Events and float tags both follow eventWeight; floatWeight goes to the pose blend alone.
  mergeExtraData(other, eventWeight);
  return blended;
}

bool BehaviorPose::blendAdditive(const BehaviorPose& other, float weight) {
  const bool blended = animation::blendAdditive(*pose, *other.pose, *pose, weight, nullptr);
  mergeExtraData(other, weight);
  return blended;
}

void BehaviorPose::mergeExtraData(const BehaviorPose& other, float weight) {
  if (weight > 0.5f && &other != this) events = other.events;
  // Replacing the map also drops tags the other lacks, which the scaling below would keep at 0.
  if (weight == 1.0f) {
    floatTags = other.floatTags;
    return;
  }
  // Written as a negation so that a NaN weight also leaves the tags alone.
  if (!(weight > 0.0f)) return;
  // A tag missing on one side counts as 0: at weight 0.25, 0.8 here and 0.4 there give 0.6 + 0.1 =
  // 0.7, and a tag only the other holds gives 0.1.
  for (auto& [id, value] : floatTags) value *= 1.0f - weight;
  for (const auto& [id, value] : other.floatTags) floatTags[id] += weight * value;
}

bool BehaviorPose::setAdditive() {
  if (pose->additive) return false;
  pose->additive = true;
  return true;
}

void BehaviorPose::copyFrom(const BehaviorPose& other) {
  pose->copyFrom(*other.pose);
  if (&other != this) events = other.events;
  floatTags = other.floatTags;
}

void BehaviorPose::reset() {
  if (pose) pose->resetPooled();
  events.clear();
  floatTags.clear();
}

const DataType* registerAnimationDataTypes() {
  dataTypeOf<std::shared_ptr<BehaviorPose>> = registerValueType<std::shared_ptr<BehaviorPose>>("pose", 1);
  dataTypeOf<AnimClipIndex> = registerValueType<AnimClipIndex>("animClipIndex", 1);
  dataTypeOf<std::shared_ptr<const animation::Clip>> =
      registerValueType<std::shared_ptr<const animation::Clip>>("animClip", 1);
  return dataTypeOf<std::shared_ptr<const animation::Clip>>;
}

}  // namespace avatar::behavior
