#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/math/transform.h"
#include "tracking/tracking_skeleton_records.h"

namespace animation {
class Hierarchy;
class Pose;
}  // namespace animation

// Checks and conversions of the host's tracking skeletons and poses.
namespace tracking {

math::Transform toTransform(const kyxAvatar2Transform& transform);
kyxAvatar2Transform toHostTransform(const math::Transform& transform);
// All ten numbers finite and the orientation of unit length within 1/256.
bool isValidTrackingTransform(const kyxAvatar2Transform& transform);
// State 0 or 1, every transform valid, both scales finite and above 0.
bool isValidTrackingPose(const kyxAvatar2TrackingPose& pose);
// Every parent an earlier joint or -1, every joint type in -1..63.
bool isValidTrackingSkeleton(const kyxAvatar2TrackingSkeleton& skeleton);

// The skeleton's joints, parents and rest pose, its forward direction as the reference
// axis and its joint types as the retarget table; names missing from the list stay empty.
std::shared_ptr<animation::Hierarchy> createHierarchyFromSkeleton(const kyxAvatar2TrackingSkeleton& skeleton,
                                                                  std::string name,
                                                                  std::vector<std::string> jointNames);
// Refills an existing pose the same way; transforms beyond either joint count are left out.
void updatePoseFromTrackingPose(animation::Pose& target, const kyxAvatar2TrackingPose& pose);
// Every joint set, in the record's space, with its two scales as the hand scales.
std::shared_ptr<animation::Pose> createPoseFromTrackingPose(const kyxAvatar2TrackingPose& pose,
                                                            const std::shared_ptr<const animation::Hierarchy>& hierarchy);

}  // namespace tracking
