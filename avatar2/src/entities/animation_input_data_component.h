#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kyxAvatar2TrackingRecords.h"
#include "entities/component.h"

namespace animation {
class Hierarchy;
class Pose;
}  // namespace animation

namespace entities {

// The per-frame tracking input of the entity, written by the input pose providers and
// read by the animation layers.
class AnimationInputDataComponent : public Component {
 public:
  using Component::Component;

  // Body tracking: the pose the entity's provider published (its handle), the hierarchy
  // that pose belongs to, and how many times that hierarchy changed.
  std::shared_ptr<const animation::Pose> bodyTrackingHandle;
  std::shared_ptr<const animation::Hierarchy> bodyTrackingData;
  std::uint32_t bodyTrackingChanges = 0;
  // Lip sync: the provider's (name, weight) pairs; empty until it accepted a record.
  std::vector<std::string> lipSyncNames;
  std::vector<float> lipSyncWeights;
  // Face: the expression weights of the last valid face pose, and how far lip sync
  // blends over them.
  std::vector<float> faceWeights;
  float lipSyncBlendWeight = 0.0f;
  // Eyes, left then right, each with its own valid byte.
  kyxAvatar2EyePose eyePose{};
};

}  // namespace entities
