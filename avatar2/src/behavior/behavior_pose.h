#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "behavior/behavior_event.h"
#include "behavior/string_ids.h"

namespace animation {
class Pose;
}

namespace avatar::behavior {

struct DataType;

// The value of a "pose" link: a pooled pose with the events and float tags that travel
// with it.
class BehaviorPose {
 public:
  using FloatTags = std::unordered_map<StringTable::Id, float, IdHash>;

  // The pose becomes the blend of itself (0) and the other (1); events and tags merge
  // with the same weight. The pose blend's answer.
  bool blend(const BehaviorPose& other, float weight);
  bool blendPerJoint(const BehaviorPose& other, const float* jointWeights, float floatWeight, float eventWeight);
  // The other must be additive.
  bool blendAdditive(const BehaviorPose& other, float weight);
  // Above 0.5 the events become the other's; tags blend, at 1 they are the other's.
  void mergeExtraData(const BehaviorPose& other, float weight);
  // False when the pose already was additive.
  bool setAdditive();
  void copyFrom(const BehaviorPose& other);
  // Back to a blank pose: set entries identity and 0, no flags, no events or tags.
  void reset();

  std::shared_ptr<animation::Pose> pose;
  std::vector<BehaviorEvent> events;
  FloatTags floatTags;
};

// Registers "pose", "animClipIndex" and "animClip"; answers the "animClip" record.
const DataType* registerAnimationDataTypes();

}  // namespace avatar::behavior
