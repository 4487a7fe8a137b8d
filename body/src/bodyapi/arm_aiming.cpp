/*
 * Turns four arm joints in place, each by the shortest rotation that brings its signed x axis onto
 * the line to its target joint. Only positions are read from the target, so the order of the table
 * does not matter.
 */
#include "bodyapi/arm_aiming.h"

#include <Eigen/Geometry>

namespace KYXBody {

namespace {

struct Aim {
  int joint;
  int target;
  float axis;  // +1 or -1 along x
};

constexpr Aim kAims[] = {{8, 10, 1.0f}, {11, 13, 1.0f}, {14, 16, -1.0f}, {17, 19, -1.0f}};

}  // namespace

void aimQuorvexArms(KYXBodyTracking::BodyPoseOutput& pose) {
  for (const Aim& aim : kAims) {
    auto& joint = pose.joints[aim.joint];
    const auto& target = pose.joints[aim.target];
    // The record stores x, y, z, w, while Eigen's constructor takes w first.
    const Eigen::Quaternionf q(joint.orientation[3], joint.orientation[0], joint.orientation[1], joint.orientation[2]);
    const Eigen::Vector3f d = q.inverse() * (Eigen::Map<const Eigen::Vector3f>(target.position) -
                                             Eigen::Map<const Eigen::Vector3f>(joint.position));
    const Eigen::Quaternionf delta = Eigen::Quaternionf::FromTwoVectors(Eigen::Vector3f(aim.axis, 0.0f, 0.0f), d);
    // The turn was found in the joint's own frame, so it multiplies on the right.
    const Eigen::Quaternionf turned = q * delta;
    joint.orientation[0] = turned.x();
    joint.orientation[1] = turned.y();
    joint.orientation[2] = turned.z();
    joint.orientation[3] = turned.w();
  }
}

}  // namespace KYXBody
