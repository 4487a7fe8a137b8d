#pragma once

#include <cstdint>
#include <memory>

#include "streaming/streaming.h"

namespace animation {
class Pose;
}
namespace entities {
class AnimationOutputDataComponent;
}

namespace avatar::streaming {

// Carries a decoded pose of the sender's skeleton (the source) onto the receiving
// entity's output pose (of the target skeleton).
class IStreamingRetarget {
 public:
  virtual ~IStreamingRetarget() = default;
  virtual std::int32_t sourceHierarchyId() const = 0;
  virtual std::int32_t targetHierarchyId() const = 0;
  // Where playback puts the frame to retarget.
  virtual animation::Pose& sourcePose() = 0;
  virtual StreamingResult retarget(entities::AnimationOutputDataComponent& output) = 0;
};

// The best retargeter the two hierarchies allow: none needed for the same skeleton, a
// joint-by-joint copy where the skeletons agree, the pose retargeter where both carry
// retargeting information, else one that leaves the frame in the output pose.
std::unique_ptr<IStreamingRetarget> createStreamingRetarget(Streaming& streaming, Entity& entity,
                                                            std::uint32_t sourceHierarchyId,
                                                            std::uint32_t targetHierarchyId, bool fullDetail);

// out = a blended towards b by weight; SkeletonMismatch, nothing written, when the three
// poses differ in joint or channel counts.
StreamingResult interpolatePoses(const animation::Pose& a, const animation::Pose& b, animation::Pose& out,
                                 float weight);

}  // namespace avatar::streaming
