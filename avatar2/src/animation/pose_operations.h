#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "animation/pose.h"
#include "animation/pose_mask.h"
#include "core/math/transform.h"

// Operations that combine and inspect poses. They answer false, with nothing changed,
// when poses or masks do not fit each other. `out` may be the left pose itself.
namespace animation {

// Slerp of the rotations (shorter arc), linear blend of translation and scale.
math::Transform blendTransforms(const math::Transform& a, const math::Transform& b, float weight);

bool blendPoses(const Pose& left, const Pose& right, Pose& out, float weight);
bool blendPosesPerJoint(const Pose& left, const Pose& right, Pose& out, const float* jointWeights,
                        float floatWeight);
bool blendAdditive(const Pose& left, const Pose& right, Pose& out, float weight, const PoseMask* mask = nullptr);
bool blendAdditiveLegacy(const Pose& left, const Pose& right, Pose& out, float weight);
// out = differences of source against base; out is marked additive only on success.
bool makeAdditive(const Pose& source, const Pose& base, Pose& out, const PoseMask* mask = nullptr);

std::optional<math::Transform> getWorldSpaceJointTransform(const Pose& pose, std::int32_t joint);
math::Transform getCharacterSpaceJointTransform(const Pose& pose, std::int32_t joint);
void completeCharacterSpacePose(Pose& characterPose, const Pose& localPose, const PoseMask* positionMask,
                                const PoseMask* rotationMask);

bool intersectMasks(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b,
                    std::vector<std::uint8_t>& out, bool* anySet = nullptr);
bool masksOverlap(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b);

void writeTransformsByIndex(const std::vector<std::int32_t>& joints, const math::Transform* transforms,
                            std::vector<math::Transform>& poseTransforms, const PoseMask* mask);
void writeInterpolatedTransformsByIndex(const std::vector<std::int32_t>& joints, const math::Transform* frameA,
                                        const math::Transform* frameB, float fraction,
                                        std::vector<math::Transform>& poseTransforms, const PoseMask* mask);

bool isFiniteVector4(float x, float y, float z, float w);
bool isNormalizedQuaternion(const glm::quat& q);

}  // namespace animation
