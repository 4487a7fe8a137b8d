/*
 * Builds the rest skeleton of each record layout from a calibration: body joints are converted to
 * the API system, renumbered and given fixed orientations where the layout has them, then the
 * hands are added from the rest tables. The V1 skeleton holds transforms relative to the parent
 * and the others global ones, so hand joints are stored as they are in V1 and composed onto the
 * wrists elsewhere. Body joints must therefore be final before composeRestHands runs.
 */
#include "bodyapi/skeleton_builders.h"

#include "bodyapi/coordinate_conversion.h"
#include "bodyapi/joint_numberings.h"
#include "bodyapi/pose_math.h"
#include "bodyapi/record_assembly.h"

#include <array>
#include <optional>

namespace KYXBody {

namespace {

using RestPose = std::array<kyxBodyTransform, kBodyJointCount>;

// The body joints' rest transforms in the API system, the root on the ground and unrotated.
RestPose restPose(const KYXBodyTracking::BodyCalibInfo& calibration, int32_t system) {
  RestPose pose;
  for (int k = 0; k < kBodyJointCount; ++k) {
    // A copy, so changing the root leaves the calibration as it was. The root loses its height and
    // rotation but keeps x and z; the other joints are taken unchanged and don't follow it.
    KYXBodyTracking::OutputJoint joint = calibration.restPose[k];
    if (k == 0) {
      joint.position[1] = 0.0f;
      joint.orientation[0] = joint.orientation[1] = joint.orientation[2] = 0.0f;
      joint.orientation[3] = 1.0f;
    }
    pose[static_cast<size_t>(k)] = fromTrackerJoint(joint.position, joint.orientation, system);
  }
  return pose;
}

// The V2 skeleton's body orientations; the scapulae and wrist twists keep the rest pose's.
const std::array<std::optional<Quat>, kV2BodyJointCount> kV2Orientations{{
    Quat{0.0f, 0.0f, 0.0f, 1.0f},
    Quat{-0.5f, 0.5f, -0.5f, 0.5f},
    Quat{-0.5f, 0.5f, -0.5f, 0.5f},
    Quat{-0.5f, 0.5f, -0.5f, 0.5f},
    Quat{-0.5f, 0.5f, -0.5f, 0.5f},
    Quat{-0.52324307f, 0.47562245f, -0.52324307f, 0.47562245f},
    Quat{-0.52324307f, 0.47562245f, -0.52324307f, 0.47562245f},
    Quat{-0.52324307f, 0.47562245f, -0.52324307f, 0.47562245f},
    Quat{-0.685436f, 0.22711617f, 0.17371678f, 0.6696404f},
    std::nullopt,
    Quat{-0.7057193f, 0.015029833f, 0.044276197f, 0.70694715f},
    Quat{-0.70273185f, -0.06658502f, -0.037676226f, 0.7073296f},
    std::nullopt,
    Quat{-0.9996577f, 0.017464938f, -0.019393481f, -0.0018955774f},
    Quat{0.6696436f, -0.17372519f, 0.22710687f, 0.6854339f},
    std::nullopt,
    Quat{0.70694715f, -0.044276312f, 0.015029813f, 0.7057193f},
    Quat{0.7073296f, 0.03767611f, -0.066585034f, 0.70273185f},
    std::nullopt,
    Quat{-0.0018955851f, 0.019393414f, 0.017464845f, 0.9996577f},
}};

// The V1 skeleton's body orientations in coordinate system 3.
const std::array<Quat, kV1BodyJointCount> kV1HalfTurnOrientations{{
    {0.0f, 0.0f, 0.0f, 1.0f},
    {-0.5f, 0.5f, -0.5f, 0.5f},
    {-2.220446e-16f, 2.220446e-16f, -4.930381e-32f, 1.0f},
    {-2.220446e-16f, 2.220446e-16f, -4.930381e-32f, 1.0f},
    {-2.220446e-16f, 2.220446e-16f, -4.930381e-32f, 1.0f},
    {1.054992e-17f, -3.418886e-18f, -0.04762062f, 0.9988655f},
    {0.0f, 3.081488e-33f, 1.387779e-17f, 1.0f},
    {0.0f, 3.081488e-33f, 1.387779e-17f, 1.0f},
    {-0.1770846f, -0.6600202f, 0.2258365f, 0.694271f},
    {0.00454393f, -0.05824775f, -0.2431377f, 0.9682307f},
    {-9.39301e-17f, -8.687658e-17f, -0.1155052f, 0.9933069f},
    {-0.7103687f, -0.01180766f, 0.06504638f, 0.7007181f},
    {0.6600294f, -0.1770811f, 0.6942627f, -0.2258383f},
    {0.004540761f, -0.0582352f, -0.2431369f, 0.9682317f},
    {1.990595e-16f, -3.469447e-18f, -0.1155052f, 0.9933069f},
    {-0.7103687f, -0.01180766f, 0.06504638f, 0.7007181f},
}};

void setJoint(kyxBodySkeletonJoint& joint, int32_t index, int32_t parent, const kyxBodyTransform& transform) {
  joint.index = index;
  joint.parent = parent;
  joint.transform = transform;
}

// Hand joints composed onto their parents' global rest transforms (wrists already in place).
void composeRestHands(kyxBodySkeletonJoint* joints, const HandLayout& layout, int32_t system, float handScale) {
  // Reads joints[parent] from the array it writes, so a parent must have a lower number than its
  // children unless it is the wrist. The hands thus take on whatever orientation the wrist was
  // given.
  for (int side = 0; side < 2; ++side) {
    for (int n = 1; n <= kHandJointCount; ++n) {
      const int32_t parent = handJointIndex(layout, side, kHandParents[static_cast<size_t>(n)]);
      const int32_t index = handJointIndex(layout, side, n);
      setJoint(joints[index], index, parent,
               composeTransforms(joints[parent].transform, handRestLocal(side, n, system, handScale)));
    }
  }
}

}  // namespace

void buildSkeleton(const KYXBodyTracking::BodyCalibInfo& calibration, int32_t system, float handScale,
                   kyxBodySkeleton& out) {
  const RestPose rest = restPose(calibration, system);
  for (int k = 0; k < kV1BodyJointCount; ++k) {
    const int32_t parent = kV1Parents[static_cast<size_t>(k)];
    const kyxBodyTransform& own = rest[static_cast<size_t>(kV1BodyJoints[static_cast<size_t>(k)])];
    // Both transforms come from rest, which is global, so the order of joints doesn't matter here.
    // The root has no parent and keeps its global transform.
    kyxBodyTransform local =
        parent < 0 ? own : relativeTransform(rest[static_cast<size_t>(kV1BodyJoints[static_cast<size_t>(parent)])], own);
    // Only the orientation is replaced, after the local position was worked out from the rest
    // pose, so bone lengths still come from the calibration.
    if (system == kyxBodyCoordinateSystem_HalfTurnY) setOrientation(local, kV1HalfTurnOrientations[static_cast<size_t>(k)]);
    setJoint(out.joints[k], k, parent, local);
  }
  for (int side = 0; side < 2; ++side) {
    for (int n = 1; n <= kHandJointCount; ++n) {
      const int32_t index = handJointIndex(kV1Hands, side, n);
      setJoint(out.joints[index], index, handJointIndex(kV1Hands, side, kHandParents[static_cast<size_t>(n)]),
               handRestLocal(side, n, system, handScale));
    }
  }
  out.jointCount = kyxBodyPoseV1JointCount;
  // Divided by 100, so a userHeight of 175 gives 1.75. The other builders here don't fill these
  // two measurements.
  out.height = calibration.userHeight / 100.0f;
  out.armSpan = calibration.wingspan / 100.0f;
}

void buildSkeletonV2(const KYXBodyTracking::BodyCalibInfo& calibration, int32_t system, float handScale,
                     kyxBodySkeletonV2& out) {
  const RestPose rest = restPose(calibration, system);
  for (int k = 0; k < kV2BodyJointCount; ++k) {
    kyxBodyTransform transform = rest[static_cast<size_t>(k)];
    // An empty entry leaves the rest orientation in place. A fixed one applies whatever the
    // system, with the position still from the calibration.
    if (const auto& fixed = kV2Orientations[static_cast<size_t>(k)]) setOrientation(transform, *fixed);
    setJoint(out.joints[k], k, kBodyParents[static_cast<size_t>(k)], transform);
  }
  // Comes after the loop so that the hands are composed onto wrists with their final orientations.
  composeRestHands(out.joints, kV2Hands, system, handScale);
  out.jointCount = kyxBodyPoseV2JointCount;
}

void buildFullBodySkeleton(const KYXBodyTracking::BodyCalibInfo& calibration, int32_t system, float handScale,
                           kyxBodyFullBodySkeleton& out) {
  const RestPose rest = restPose(calibration, system);
  for (int k = 0; k < kBodyJointCount; ++k) {
    // No fixed orientations here: joints keep the calibration's rest orientation, so the hands can
    // point another way than in the V2 skeleton of the same calibration.
    setJoint(out.joints[k], k, kBodyParents[static_cast<size_t>(k)], rest[static_cast<size_t>(k)]);
  }
  composeRestHands(out.joints, kFullBodyHands, system, handScale);
  out.jointCount = kyxBodyFullBodyJointCount;
}

void buildSkeletonV3(const KYXBodyTracking::BodyCalibInfo& calibration, int32_t system, float handScale,
                     kyxBodySkeletonV3& out) {
  kyxBodySkeletonV2 v2;
  // Going through V2 gives V3 the same fixed orientations and composed hands. Only the transforms
  // are carried over, because V2's index and parent numbers belong to its own numbering; the last
  // loop writes the V3 ones.
  buildSkeletonV2(calibration, system, handScale, v2);
  for (int k = 0; k < kV2JointCount; ++k) {
    out.joints[kV2ToV3[static_cast<size_t>(k)]].transform = v2.joints[k].transform;
  }
  // Works on the transforms in out, so the moves above must come first.
  deriveV3HandJoints([&](int k) -> kyxBodyTransform& { return out.joints[k].transform; });
  for (int k = 0; k < kV3JointCount; ++k) {
    out.joints[k].index = k;
    out.joints[k].parent = kV3Parents[static_cast<size_t>(k)];
  }
  out.jointCount = kyxBodyPoseV3JointCount;
}

}  // namespace KYXBody
