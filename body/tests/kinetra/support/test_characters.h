#pragma once

#include "kinetra/character.h"
#include "kinetra/marker_error_function.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kinetra::testing {

// The rotation that turns the x axis onto a unit direction.
Matrix3f rotationFromX(const Vector3f& direction);

// Three joints along x (shoulder, elbow 30 cm out, wrist 25 cm further), every joint
// parameter its own model parameter.
Character makeArm();

// A 26-joint body (root, spine, neck, head, arms, hands, legs, feet) with root
// translation and rotation plus three rotations per joint as model parameters,
// capsules on the limbs and torso, locators on the hands and MinMax limits.
Character makeBody();
// Indices of the body's head and wrists.
inline constexpr size_t kBodyHead = 6;
inline constexpr size_t kBodyLeftWrist = 10;
inline constexpr size_t kBodyRightWrist = 15;

// Two sibling joints under a root, each with one capsule of radius 2 and length 10:
// one along x at the origin, one along z 5 cm above it (apart at rest; the second
// joint's ty parameter lowers it).
Character makeCrossingCapsules();

// Head and hand targets for the body, reachable from its rest pose.
struct BodyTarget {
  size_t joint;
  Vector3f position;
};
inline const BodyTarget kBodyTargets[] = {{kBodyHead, {5, 172, 8}}, {kBodyLeftWrist, {45, 120, 30}}, {kBodyRightWrist, {-35, 135, 35}}};
// Pose constraints (orientation weight 0.01, position weight 1) toward the targets,
// with direction constraints of weight 0.05 when asked.
void addBodyTargets(research::MarkerErrorFunction& markers, bool withDirections);

// A chain of joints with the identity parameter transform (7 parameters a joint).
Character makeChain(size_t jointCount);

// A pose prior in the little-endian byte layout of the pose-prior reader, over the
// given model-parameter names: hand-set components with regularised covariances.
std::vector<uint8_t> makePosePriorBytes(const std::vector<std::string>& names, size_t componentCount);

}  // namespace kinetra::testing
