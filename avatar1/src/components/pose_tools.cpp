/*
 * Blends, copies and limits skeleton poses joint by joint for the hand and controller components.
 * Joints are matched by index alone, so poses used together must share one joint order; if their
 * counts differ, only the common leading joints are touched. additiveBlend and copyChain modify a
 * pose that is already filled, while mix writes a new one along with its parents and names, which
 * copyChain later needs.
 */
#include "components/pose_tools.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "assets/avatar_asset.h"
#include "math/transform_math.h"

namespace kyxavatar {
namespace {

std::uint32_t jointsOf(const AvatarSkinnedBindPose& pose) {
  // Keeps a count larger than the arrays from driving the loops past their end.
  return std::min<std::uint32_t>(pose.jointCount, AVATAR_MAX_JOINTS);
}

Quaternion slerpFromIdentity(Quaternion d, float w) {
  // Close to identity the angle's sine, by which the usual slerp formula divides, is almost zero,
  // so a plain linear step is taken. The caller has already made d.w non-negative.
  if (d.w > 0.9999999f) return {d.x * w, d.y * w, d.z * w, 1 + (d.w - 1) * w};
  return slerp({}, d, w);
}

// Moves value towards goal by at most step.
void approach(float* value, const float* goal, float step) {
  const Vector3 v{value[0], value[1], value[2]}, g{goal[0], goal[1], goal[2]};
  const Vector3 towards = g - v;
  const float distance = length(towards);
  // Testing the distance first also avoids dividing by zero when value is already at goal. At
  // distance 0.5 and step 0.02 it covers 0.04 of the way.
  const Vector3 next = distance <= step ? g : v + towards * (step / distance);
  value[0] = next.x, value[1] = next.y, value[2] = next.z;
}

}  // namespace

const AvatarSkinnedBindPose& poseOf(const AvatarPoseAsset* asset) {
  // A missing asset becomes a pose with no joints, so blending with it changes nothing. Being
  // static, it can be returned by reference.
  static const AvatarSkinnedBindPose empty{};
  return asset != nullptr ? asset->pose() : empty;
}

void additiveBlend(const AvatarSkinnedBindPose& base, const AvatarSkinnedBindPose& target, float weight,
                   AvatarSkinnedBindPose& work) {
  const std::uint32_t count = std::min({jointsOf(work), jointsOf(base), jointsOf(target)});
  for (std::uint32_t i = 0; i < count; ++i) {
    const AvatarTransform& b = base.jointTransform[i];
    const AvatarTransform& t = target.jointTransform[i];
    AvatarTransform& w = work.jointTransform[i];
    for (int k = 0; k < 3; ++k) {
      w.position[k] += (t.position[k] - b.position[k]) * weight;
      w.scale[k] += (t.scale[k] - b.scale[k]) * weight;
    }
    Quaternion d = multiplyQuaternions(orientationOf(t), inverse(orientationOf(b)));
    // A quaternion and its negative are the same rotation, and the non-negative one is the shorter
    // way. A 350 degree turn has w = cos 175 = -0.996; negated, it is a 10 degree turn the other
    // way, which scales sensibly with weight.
    if (d.w < 0) d = {-d.x, -d.y, -d.z, -d.w};
    setOrientation(w, multiplyQuaternions(slerpFromIdentity(d, weight), orientationOf(w)));
  }
}

void mix(const AvatarSkinnedBindPose& a, const AvatarSkinnedBindPose& b, float t, AvatarSkinnedBindPose& out) {
  const std::uint32_t count = std::min(jointsOf(a), jointsOf(b));
  out.jointCount = count;
  for (std::uint32_t i = 0; i < count; ++i) {
    const AvatarTransform& x = a.jointTransform[i];
    const AvatarTransform& y = b.jointTransform[i];
    AvatarTransform& o = out.jointTransform[i];
    for (int k = 0; k < 3; ++k) {
      o.position[k] = (1 - t) * x.position[k] + t * y.position[k];
      o.scale[k] = (1 - t) * x.scale[k] + t * y.scale[k];
    }
    setOrientation(o, slerp(orientationOf(x), orientationOf(y), t));
    out.jointParents[i] = a.jointParents[i];
    out.jointNames[i] = a.jointNames[i];
  }
}

void copyChain(const AvatarSkinnedBindPose& source, std::int32_t joint, AvatarSkinnedBindPose& work) {
  const auto limit = static_cast<std::int32_t>(std::min(jointsOf(source), jointsOf(work)));
  // Walks from the given joint towards the root but never copies joint 0, so a failed findJoint is
  // harmless. Parents must have smaller indices than their children, which guarantees that the
  // loop ends.
  while (joint > 0 && joint < limit) {
    work.jointTransform[joint] = source.jointTransform[joint];
    const std::int32_t parent = work.jointParents[joint];
    if (parent >= joint) break;  // not an earlier joint: the chain ends here
    joint = parent;
  }
}

void limitMotion(const AvatarSkinnedBindPose& target, AvatarSkinnedBindPose& current, float linearSpeed,
                 float angularSpeed, float deltaTime) {
  const std::uint32_t count = std::min(jointsOf(current), jointsOf(target));
  const float step = linearSpeed * deltaTime;
  for (std::uint32_t i = 0; i < count; ++i) {
    AvatarTransform& c = current.jointTransform[i];
    const AvatarTransform& t = target.jointTransform[i];
    approach(c.position, t.position, step);
    approach(c.scale, t.scale, step);
    const Quaternion cq = orientationOf(c), tq = orientationOf(t);
    // Dividing by the squared length of cq offsets drift in its scale, and the clamp keeps
    // rounding from pushing acos outside its domain, where it returns NaN.
    const float cosine = std::clamp(dot(cq, tq) / dot(cq, cq), -1.0f, 1.0f);
    const float angle = std::fabs(2 * std::acos(cosine));
    // A turn within the step lands on the target; a larger one covers a quarter of the arc. With a
    // step of 0.2, an angle of 0.4 leaves 0.3, then 0.225, then about 0.17, and the next call
    // finishes it.
    setOrientation(c, angle > angularSpeed * deltaTime ? slerp(cq, tq, 0.25f) : tq);
  }
}

std::int32_t findJoint(const AvatarSkinnedBindPose& pose, const char* name) {
  // The first match wins, and joints without a name are skipped because strcmp needs a valid
  // string.
  for (std::uint32_t i = 0; i < jointsOf(pose); ++i)
    if (pose.jointNames[i] != nullptr && std::strcmp(pose.jointNames[i], name) == 0) return static_cast<std::int32_t>(i);
  return 0;
}

const AvatarSkinnedBindPose& oneJointPose() {
  static const AvatarSkinnedBindPose pose = [] {
    AvatarSkinnedBindPose p{};
    p.jointCount = 1;
    p.jointTransform[0] = kIdentityTransform;
    p.jointParents[0] = -1;
    p.jointNames[0] = "root";
    return p;
  }();
  return pose;
}

}  // namespace kyxavatar
