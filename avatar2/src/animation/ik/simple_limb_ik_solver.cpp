/*
 * Solves an arm or leg as a triangle of two bones with a goal for the end joint. The rest pose is
 * first reduced to lengths, offsets and twist ratios; each solve then fits the bone lengths to the
 * goal distance, picks a pole that fixes the bend plane, and sets the upper, lower and end joints.
 * If enabled, twist is afterwards taken off the upper joint and spread over the twist joints. The
 * solved rotations and the lower joint's cached inverse pass from the bend step to the twist step,
 * so their order matters.
 */
#include "animation/ik/simple_limb_ik_solver.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "animation/ik/ik_joint_indices.h"
#include "animation/ik/ik_math.h"
#include "core/math/matrix.h"
#include "core/math/quaternion.h"

namespace animation {

using ik::matrixOf;
using ik::positionOf;
using ik::rotationOf;
using ik::transformPoint;

namespace {

// The rest rotation of each twist joint against the bone frame, and how far along the
// bone it sits.
void restTwists(const std::vector<std::int32_t>& twists, const glm::mat4* matrices, const glm::vec3& start,
                float length, const glm::quat& boneFrame, std::vector<float>& ratios, std::vector<glm::quat>& rest,
                std::vector<bool>& active) {
  ratios.assign(twists.size(), 0.0f);
  rest.assign(twists.size(), glm::quat(1, 0, 0, 0));
  active.assign(twists.size(), false);
  for (std::size_t i = 0; i < twists.size(); ++i) {
    const glm::mat4& m = matrices[twists[i]];
    // The share of the bone between its start and the twist joint: 0.1 along a bone of 0.25 gives
    // 0.4. A bone without length gives 0.
    ratios[i] = length > 0.0f ? glm::length(positionOf(m) - start) / length : 0.0f;
    rest[i] = glm::inverse(boneFrame) * rotationOf(m);
    // Joints whose rest rotation matches the bone frame take a shorter path in twistJoints.
    active[i] = ik::isNotIdentity(rest[i]);
  }
}

// Flips b when the two lie in opposite hemispheres, as q and -q are the same rotation and the sum
// would otherwise follow the long way round or cancel out.
glm::quat halfway(const glm::quat& a, const glm::quat& b) {
  const glm::quat to = glm::dot(a, b) < 0.0f ? -b : b;
  // The slerp at one half is the normalised sum.
  return glm::normalize(a + to);
}

}  // namespace

SimpleLimbIkSolver::SimpleLimbIkSolver(const IkJointIndices& joints, std::shared_ptr<const Hierarchy> hierarchy,
                                       glm::mat4* characterMatrices, std::int32_t side, std::int32_t type)
    : SimpleIkSolver(std::move(hierarchy), characterMatrices), limbType(type) {
  // The side must be stored first, because initFromRestPose uses it to choose the limb and the
  // sign.
  this->side = side;
  initFromRestPose(joints);
}

// Reads the character matrices as the rest pose, so they must hold it whenever this runs.
void SimpleLimbIkSolver::initFromRestPose(const IkJointIndices& joints) {
  // Bones run along +X on side 0 and along -X otherwise; the sign is applied wherever a bone
  // direction or length is turned into an X value.
  sideSign = side == 0 ? 1.0f : -1.0f;
  chestJoint_ = joints.chest;
  hipsJoint_ = joints.hips;
  const IkLimbIndices& limb = side == 1 ? (limbType == 0 ? joints.rightArm : joints.rightLeg)
                                        : (limbType == 0 ? joints.leftArm : joints.leftLeg);
  upper_ = limb.upper;
  lower_ = limb.lower;
  end_ = limb.end;
  lowerPart_ = limb.lowerPart;
  endPart_ = limb.endPart;
  upperTwists_.assign(limb.upperTwists.begin(), limb.upperTwists.end());
  lowerTwists_.assign(limb.lowerTwists.begin(), limb.lowerTwists.end());

  const glm::vec3 u0 = positionOf(matrix(upper_));
  const glm::vec3 v0 = positionOf(matrix(lower_));
  const glm::vec3 e0 = positionOf(matrix(end_));
  const glm::vec3 u = v0 - u0;
  const glm::vec3 l = e0 - v0;
  // A limb straight at rest has no bend plane: any plane along the bone serves.
  glm::vec3 n = glm::cross(u, ik::projectOnPlane(l, u));
  // If the bone also runs along Z, this product vanishes too and the next line uses X, which
  // cannot be parallel to the same bone.
  if (!(glm::length(n) > ik::kDegenerate * glm::length(u) * glm::length(l))) n = glm::cross(u, glm::vec3(0, 0, 1));
  if (!(glm::length(n) > ik::kDegenerate * glm::length(u))) n = glm::cross(u, glm::vec3(1, 0, 0));
  // Both frames share the normal n as their Z axis, so the knee or elbow bends about Z in either.
  const glm::quat upperFrame = ik::lookRotationX(sideSign * u, n);
  const glm::quat lowerFrame = ik::lookRotationX(sideSign * l, n);
  // What remains between the geometric bone frame and the joint's own rest rotation; multiplying a
  // solved frame by it gives back the joint's convention.
  upperOffset_ = glm::inverse(upperFrame) * rotationOf(matrix(upper_));
  lowerOffset_ = glm::inverse(lowerFrame) * rotationOf(matrix(lower_));
  // The upper offset alone decides whether solveTwoBone applies both.
  offsetsActive_ = ik::isNotIdentity(upperOffset_);
  upperLength_ = glm::length(u);
  lowerLength_ = glm::length(l);
  lowerLengthInUse_ = lowerLength_;
  const std::int32_t upperParent = parentOf(upper_);
  const glm::quat parentRotation = upperParent < 0 ? glm::quat(1, 0, 0, 0) : rotationOf(matrix(upperParent));
  // Kept relative to the parent, so that distributeTwist can find the untwisted frame for whatever
  // rotation the parent has later.
  upperFrameInParent_ = glm::inverse(parentRotation) * upperFrame;
  lowerFrameInEnd_ = glm::inverse(rotationOf(matrix(end_))) * lowerFrame;

  // A rest body frame with the chest's position and the root's rotation.
  const glm::mat4 inverseRestBody =
      math::inverse(matrixOf(rotationOf(matrix(joints.root)), positionOf(matrix(joints.chest))));
  const glm::vec3 h = transformPoint(inverseRestBody, positionOf(matrix(hipsJoint_)));
  const glm::vec3 a = transformPoint(inverseRestBody, u0);
  // Twice as far to the side as the upper joint and at hip height, both measured from the chest:
  // the starting point of the elbow's body guess.
  bodyHintBase_ = glm::vec3(2.0f * a.x, h.y, 0.0f);
  legEndOffset_ = transformPoint(math::inverse(matrix(hipsJoint_)), e0);
  // A point 70 percent of the way from the wrist to the elbow, in the wrist's frame. It later
  // turns with the hand and suggests where the elbow should go.
  handHintPoint_ = 0.7f * transformPoint(math::inverse(matrix(end_)), v0);

  restTwists(upperTwists_, characterMatrices_, u0, upperLength_, upperFrame, upperTwistRatios_, upperTwistRest_,
             upperTwistRestActive_);
  restTwists(lowerTwists_, characterMatrices_, v0, lowerLength_, lowerFrame, lowerTwistRatios_, lowerTwistRest_,
             lowerTwistRestActive_);
}

void SimpleLimbIkSolver::solve(std::vector<math::Transform>& pose, IkReferenceFrames& frames) {
  if (!enabled) return;
  // Without a separate lower length both bones count as equally long, which always leads to the
  // simple bend angle in solveTwoBone.
  lowerLengthInUse_ = separateLowerLength ? lowerLength_ : upperLength_;
  // The parent may have moved since the last solve. Only the upper joint is refreshed for an arm,
  // whose end matrix is read as the goal and must already be set.
  updateCharacterMatrix(pose, upper_);
  if (limbType == 1) {
    updateCharacterMatrix(pose, lower_);
    updateCharacterMatrix(pose, end_);
    // A leg makes its own goal: the rest foot position carried along by the hips and put at height
    // 0, with the rotation that comes from the pose.
    glm::vec3 foot = transformPoint(matrix(hipsJoint_), legEndOffset_);
    foot.y = 0.0f;
    matrix(end_)[3] = glm::vec4(foot, 1.0f);
  }

  float up = upperLength_ * lengthScale * scale;
  float lo = lowerLengthInUse_ * lengthScale * scale;
  float reach = up + lo;
  // The unadjusted lengths are kept because the stretching soft reach scales from these, not from
  // values changed below.
  const float up0 = up;
  const float lo0 = lo;
  glm::vec3 d = positionOf(matrix(end_)) - positionOf(matrix(upper_));
  float dist = glm::length(d);
  // Without usable lengths or distance there is no triangle. Returning here leaves the pose as it
  // was.
  if (!(dist > ik::kDegenerate) || !(up > ik::kDegenerate) || !(lo > ik::kDegenerate) || !std::isfinite(dist)) return;

  if (clampReach && dist > reach * maxReachFactor) {
    // The vector and its length are shortened together so that they still describe the same goal:
    // with reach 0.5, factor 1 and distance 0.8, both are multiplied by 0.625.
    d *= reach * maxReachFactor / dist;
    dist = reach * maxReachFactor;
  }
  if (compressRatio > 0.0f && !stretchySoft && reach > dist) {
    // Shortens the bones toward a near goal to reduce the bend. With reach 0.6, distance 0.4 and
    // ratio 0.5 the reach becomes 0.5, and both bones shrink by the same 5/6.
    const float c = std::min(compressRatio, 1.0f);
    const float shorter = reach - (reach - dist) * c;
    up *= shorter / reach;
    lo *= shorter / reach;
    reach = shorter;
  }
  if (stretchRatio > 0.0f && !stretchySoft && dist > reach) {
    // Lengthens the bones toward a far goal. With reach 0.5, distance 0.6 and ratio 0.5, k is 0.55
    // / 0.5 = 1.1; a ratio of 1 reaches the goal exactly.
    const float s = std::min(stretchRatio, 1.0f);
    const float k = ((dist - reach) * s + reach) / reach;
    up *= k;
    lo *= k;
    reach *= k;
  }
  if (softReach && softness > 0.0f) {
    if (stretchySoft) {
      const float full = (lowerLengthInUse_ + upperLength_) * lengthScale * scale;
      // Softness is a percentage here: a full length of 1 with softness 10 gives a zone of 0.1
      // that starts at 0.9.
      const float zone = softness / 100.0f * full;
      const float hard = full - zone;
      if (dist > hard) {
        const float e = std::exp(-(dist - hard) / zone);
        // Approaches the full length without getting there, so the limb never snaps straight. In
        // that example a distance of 1 gives 0.9 + 0.1 * (1 - 0.368), about 0.963.
        const float softDist = hard + zone * (1.0f - e);
        // Beyond reach the ratio decides how much of the excess is followed: 0 stays at the full
        // length, 1 goes all the way to the goal.
        if (dist > reach) dist = (1.0f - stretchRatio) * full + stretchRatio * dist;
        // Scaling the bones by this keeps the bend they would have at softDist while spanning
        // dist; 1 / 0.963 lengthens them by about 4 percent.
        const float k = std::fabs(dist / softDist);
        up = up0 * k;
        lo = lo0 * k;
      }
    } else if (reach > dist) {
      // This variant leaves the bone lengths alone and remaps the distance, with softness counted
      // in tenths of the reach.
      const float zone = softness / 10.0f * reach;
      const float hard = (1.0f - softness / 10.0f) * reach;
      if (dist - hard > 0.0f) {
        const float g = 1.0f - (dist - hard) / zone;
        float h = g * g * g;
        // Both ends of the zone stay fixed: g = 1 keeps h at 1 and g = 0 keeps it at 0. In
        // between, reach 1 with softness 1 turns a distance of 0.95 into about 0.965.
        for (int i = 0; i < 4; ++i) h = (1.0f - h) * h + h * g;
        dist = hard + (1.0f - h) * zone;
      }
    }
    // Twist joints keep their rest share of the adjusted bone: a ratio of 0.4 on a bone of 0.3
    // puts the joint 0.12 from its start at scale 1.
    for (std::size_t i = 0; i < upperTwists_.size(); ++i)
      pose[static_cast<std::size_t>(upperTwists_[i])].translation.x = upperTwistRatios_[i] * sideSign * up / scale;
    for (std::size_t j = 0; j < lowerTwists_.size(); ++j)
      pose[static_cast<std::size_t>(lowerTwists_[j])].translation.x = lowerTwistRatios_[j] * sideSign * lo / scale;
  }

  const glm::vec3 pole = computePoleTarget(frames);
  // A pole on the line from start to goal defines no bend plane. The test uses the same normal
  // that solveTwoBone builds its rotation from.
  if (!ik::canLook(d, glm::cross(pole - positionOf(matrix(upper_)), d))) return;
  solveTwoBone(pose, pole, d, dist, up, lo);
  if (twistDistribution) distributeTwist(pose);
}

glm::vec3 SimpleLimbIkSolver::computePoleTarget(const IkReferenceFrames& frames) {
  // A leg's pole is attached to the foot's frame, so turning the foot swings the knee.
  if (limbType == 1)
    return transformPoint(matrix(end_), glm::vec3(-sideSign * lowerLengthInUse_, sideSign * lowerLengthInUse_, 0.0f));
  // Without a hint the pole is a fixed point of the body frame, one upper length along each axis
  // from its origin.
  if (!elbowHint) return transformPoint(frames.body, glm::vec3(sideSign * upperLength_, -upperLength_, -upperLength_));
  glm::vec3 a = transformPoint(frames.inverseBody, transformPoint(matrix(end_), handHintPoint_));
  const glm::vec3 r = transformPoint(frames.inverseBody, positionOf(matrix(upper_)));
  // Keeps the hand's guess from falling on the inner side of the upper joint, which would pull the
  // elbow into the body.
  if (a.x * sideSign < r.x * sideSign) a.x = r.x;
  const glm::vec3 handGuess = transformPoint(frames.body, a);
  const glm::vec3 e = transformPoint(frames.inverseBody, positionOf(matrix(end_)));
  float y = bodyHintBase_.y;
  // A hand reaching across the body pushes the guess forward. With sign 1 and the shoulder at x
  // 0.2, a hand at x 0.1 gives z -0.05 and one at x -0.1 gives 0.15.
  float z = 0.25f * std::fabs(r.x) - sideSign * e.x;
  // A hand behind the chest draws the guess back and raises it: e.z = -0.2 lowers z by 0.2 and
  // lifts y by 0.3.
  if (e.z < 0.0f) {
    z += e.z;
    y -= 1.5f * e.z;
  }
  if (e.y > 0.0f) z += 0.5f * e.y;
  const glm::vec3 bodyGuess = transformPoint(frames.body, glm::vec3(bodyHintBase_.x, y, z));
  // The clamped value is written back to the member, so it also persists for later solves.
  hintBlend = std::clamp(hintBlend, 0.0f, 1.0f);
  return hintBlend * handGuess + (1.0f - hintBlend) * bodyGuess;
}

void SimpleLimbIkSolver::solveTwoBone(std::vector<math::Transform>& pose, const glm::vec3& pole,
                                      const glm::vec3& d, float dist, float up, float lo) {
  const glm::vec3 start = positionOf(matrix(upper_));
  // The law of cosines gives the angle between the upper bone and the line to the goal. Three
  // sides of 0.3 give 0.5, or 60 degrees; a goal out of reach is clamped to 1, a straight limb.
  const float cosTheta = std::clamp((dist * dist + up * up - lo * lo) / (2.0f * up * dist), -1.0f, 1.0f);
  const float theta = std::acos(cosTheta);
  // X runs along the goal line and Z is normal to the bend plane; the negative turn about Z tips
  // the upper bone toward the pole.
  const glm::quat q = ik::lookRotationX(sideSign * d, glm::cross(pole - start, d)) * ik::rotZ(-theta);
  solvedUpperRotation_ = q;
  const glm::vec3 knee = start + q * glm::vec3(sideSign * up, 0.0f, 0.0f);
  matrix(upper_) = matrixOf(q, start);

  math::Transform& middle = pose[static_cast<std::size_t>(lower_)];
  middle.translation = glm::vec4(sideSign * up, 0.0f, 0.0f, 1.0f);
  float phi;
  // Rest lengths within one percent are treated as an isosceles triangle, where the bend at the
  // middle joint is twice theta.
  if (std::fabs(lowerLengthInUse_ - upperLength_) < upperLength_ / 100.0f) {
    phi = 2.0f * theta;
  } else {
    const float s = std::sin(theta);
    // An arcsine cannot tell an obtuse angle from an acute one, so it is applied only to an angle
    // that does not face the longest side. For bones 0.3 and 0.4 and distance 0.5, theta is 53.1
    // degrees, the angle at the end is 36.9, and beta is 90.
    const float beta = up > dist ? std::asin(std::clamp(s * dist / lo, -1.0f, 1.0f))
                                 : std::numbers::pi_v<float> - (std::asin(std::clamp(s * up / lo, -1.0f, 1.0f)) + theta);
    phi = static_cast<float>(std::numbers::pi - static_cast<double>(beta));
  }
  middle.rotation = ik::rotZ(phi);
  solvedLowerRotation_ = q * middle.rotation;

  if (offsetsActive_) {
    // Has to run while the upper matrix still holds the bare frame q, because the bend was
    // computed in that frame. Only then are the offsets applied, and the lower local transform is
    // derived again from the two new matrices.
    updateCharacterMatrix(pose, lower_);
    matrix(upper_) = matrixOf(q * upperOffset_, start);
    matrix(lower_) = matrixOf(rotationOf(matrix(lower_)) * lowerOffset_, knee);
    updateLocalTransform(pose, lower_);
  } else {
    updateCharacterMatrix(pose, lower_);
  }
  // The twist distribution turns the upper joint again and writes its local transform.
  if (!twistDistribution) updateLocalTransform(pose, upper_);

  const glm::vec3 toEnd = positionOf(matrix(end_)) - knee;
  const float toEndLength = glm::length(toEnd);
  // The end sits exactly lo from the knee in the direction of the goal, so an unreachable goal
  // moves the end joint instead of stretching the bone.
  const glm::vec3 endPosition = toEndLength > ik::kDegenerate ? knee + lo * (toEnd / toEndLength) : knee;
  matrix(end_) = matrixOf(rotationOf(matrix(end_)), endPosition);
  // The lower matrix has just been rewritten, so the inverse cached from an earlier solve must go.
  // The new one is reused for the lower twist joints.
  lowerInverse_.joint = -1;
  updateLocal(pose, end_, lowerInverse_);
}

void SimpleLimbIkSolver::updateLocal(std::vector<math::Transform>& pose, std::int32_t joint,
                                     ParentInverse& parentInverse) {
  const std::int32_t parent = parentOf(joint);
  if (parent < 0) {
    updateLocalTransform(pose, joint);
  } else {
    updateLocalTransform(pose, joint, inverseOf(parentInverse, parent));
  }
}

void SimpleLimbIkSolver::twistJoints(std::vector<math::Transform>& pose, const std::vector<std::int32_t>& twists,
                                     const std::vector<float>& ratios, const std::vector<glm::quat>& rest,
                                     const std::vector<bool>& active, float angle, const glm::quat& frame,
                                     const glm::vec3& origin, const glm::quat& placement,
                                     ParentInverse& parentInverse) {
  // Twist joints are mostly siblings: the parent's inverse is shared, and a twist joint's
  // local rotation is that inverse's rotation times the character rotation the solver holds.
  for (std::size_t i = 0; i < twists.size(); ++i) {
    const std::int32_t joint = twists[i];
    math::Transform& local = pose[static_cast<std::size_t>(joint)];
    // Each joint turns by its share of the angle: with a twist of 60 degrees, a joint halfway
    // along turns 30.
    local.rotation = ik::rotX(angle * ratios[i]);
    // Such a joint gets its local rotation only; its character matrix is not refreshed here.
    if (!active[i]) continue;
    local.rotation = local.rotation * rest[i];
    const glm::quat rotation = frame * local.rotation;
    matrix(joint) = matrixOf(rotation, origin + placement * glm::vec3(local.translation));
    // In a chain of twist joints this one may be the cached parent, whose matrix has now changed.
    if (joint == parentInverse.joint) parentInverse.joint = -1;
    const std::int32_t parent = parentOf(joint);
    if (parent < 0) {
      updateLocalTransform(pose, joint);
      continue;
    }
    local.scale = glm::vec4(1.0f);
    // The sign is chosen to match what updateLocalTransform would produce, so both routes write
    // the same quaternion.
    local.rotation = ik::withLargestPositive(inverseRotationOf(parentInverse, parent) * rotation);
    local.translation = glm::vec4(transformPoint(inverseOf(parentInverse, parent), positionOf(matrix(joint))), 1.0f);
  }
}

void SimpleLimbIkSolver::distributeTwist(std::vector<math::Transform>& pose) {
  const glm::vec3 start = positionOf(matrix(upper_));
  const glm::vec3 knee = positionOf(matrix(lower_));
  // Both rotations are saved before the upper matrix is rewritten, since the joint at the knee
  // blends them at the end.
  const glm::quat upperEntry = rotationOf(matrix(upper_));
  const glm::quat lowerEntry = rotationOf(matrix(lower_));

  const std::int32_t upperParent = parentOf(upper_);
  const glm::quat parentRotation = upperParent < 0 ? glm::quat(1, 0, 0, 0) : rotationOf(matrix(upperParent));
  // The upper bone's rest frame as its parent carries it now; delta is the solved turn measured
  // from there.
  const glm::quat restFrame = parentRotation * upperFrameInParent_;
  const glm::quat delta = glm::inverse(restFrame) * solvedUpperRotation_;
  // Splits delta into a swing that moves the X axis and a remaining twist about it. The upper
  // joint receives only the swing, so the twist can build up gradually along the bone.
  const glm::quat swing = math::fromToRotation(glm::vec3(1, 0, 0), delta * glm::vec3(1, 0, 0));
  const glm::quat swung = restFrame * swing;
  matrix(upper_) = matrixOf(swung * upperOffset_, start);
  updateLocalTransform(pose, upper_);
  ParentInverse upperInverse;
  // The lower joint's matrix is unchanged but its parent may have turned, so its local transform
  // must be written again.
  updateLocal(pose, lower_, upperInverse);

  // With the swing removed only a turn about X is left, and the Y axis shows its angle: Y landing
  // on (0, 0.5, 0.866) means 60 degrees.
  const glm::vec3 r = glm::inverse(swing) * (delta * glm::vec3(0, 1, 0));
  const float upperTwist = std::atan2(r.z, r.y);
  twistJoints(pose, upperTwists_, upperTwistRatios_, upperTwistRest_, upperTwistRestActive_, upperTwist, swung, start,
              solvedUpperRotation_, upperInverse);

  // The end joint's rotation seen as a lower bone frame. Its Y axis against the solved lower frame
  // gives the twist that the hand or foot adds.
  const glm::quat handFrame = rotationOf(matrix(end_)) * lowerFrameInEnd_;
  const glm::vec3 h = glm::inverse(solvedLowerRotation_) * (handFrame * glm::vec3(0, 1, 0));
  const float lowerTwist = std::atan2(h.z, h.y);
  twistJoints(pose, lowerTwists_, lowerTwistRatios_, lowerTwistRest_, lowerTwistRestActive_, lowerTwist,
              solvedLowerRotation_, knee, solvedLowerRotation_, lowerInverse_);
  // Blends local rotations directly, which fits an end part that shares its parent with the last
  // twist joint and the end joint. It must follow twistJoints, which writes one of the two inputs.
  if (endPart_ != -1 && !lowerTwists_.empty()) {
    pose[static_cast<std::size_t>(endPart_)].rotation =
        halfway(pose[static_cast<std::size_t>(lowerTwists_.back())].rotation, pose[static_cast<std::size_t>(end_)].rotation);
  }
  if (lowerPart_ != -1) {
    // The part at the knee takes the middle rotation between the two bones, so the bend is shared
    // across the joint.
    matrix(lowerPart_) = matrixOf(halfway(upperEntry, lowerEntry), knee);
    updateLocal(pose, lowerPart_, lowerInverse_);
  }
}

}  // namespace animation
