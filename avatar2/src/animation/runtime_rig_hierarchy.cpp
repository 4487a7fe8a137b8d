/*
 * Builds a fixed skeleton from constant tables and hands out one shared instance of it for the
 * whole process. The tables supply joints, parents, rest pose and float channels to
 * Hierarchy::create, after which the named transforms and retarget indices are added to the
 * finished object. The row order of the joint table and the order of the float names serve as
 * joint and channel numbers, so both are part of the data format. The shared instance is built on
 * first request under a lock, while a direct call to the builder makes a separate hierarchy.
 */
#include "animation/hierarchy.h"

#include <mutex>

#include "animation/hash_name.h"
#include "core/math/quaternion.h"
#include "core/memory/allocator.h"
#include "platform/no_destructor.h"
#include "animation/service/face_channels.h"

namespace animation {
namespace {

// One row of the skeleton. The row's position in kRigJoints is the joint's index, which parent
// fields and the retarget setup refer to.
struct RigJoint {
  const char* name;
  // Row index of the parent, or -1 for the root.
  std::int32_t parent;
  // Slot given to the indexer for retargeting, or -1 for a joint that takes no part. 0 is a real
  // slot, held by the root.
  std::int32_t retargetType;
  // Ordered x, y, z, w, as the identity rows {0, 0, 0, 1} show, and relative to the parent like
  // the translation.
  float rotation[4];
  float translation[3];
};

// Each parent stands before its children, so a single forward pass can compose the pose. The left
// wrist, row 17, climbs through 14, 11, 8, 5 and 2 to 0. A row inserted in the middle shifts the
// index of each row after it, so the parent numbers pointing there must change too. The table has
// 61 rows, a count that the clip migration repeats as kRigJointCount and writes into its assets.
constexpr RigJoint kRigJoints[] = {
    {"RTRig_Root", -1, 0, {0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f}},
    {"RTRig_DeltaRootMotion", 0, -1, {0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f}},
    {"RTRig_Pelvis", 0, 1, {0.707107f, 0.707107f, 0.0f, 0.0f}, {0.0f, 0.933547f, 0.009511f}},
    {"RTRig_L_Hip", 2, 2, {0.0f, 1.0f, 0.0f, 0.0f}, {-0.025499f, 0.079869f, 0.014794f}},
    {"RTRig_R_Hip", 2, 6, {0.0f, 1.0f, 0.0f, 0.0f}, {-0.025499f, -0.079869f, 0.014794f}},
    {"RTRig_SpineStart", 2, -1, {0.0f, 0.0f, 0.0f, 1.0f}, {0.006707f, 0.0f, 0.0f}},
    {"RTRig_L_Ankle", 3, 4, {0.0f, -0.707107f, 0.0f, 0.707107f}, {0.840104f, 0.0f, 0.0f}},
    {"RTRig_R_Ankle", 4, 8, {0.0f, -0.707107f, 0.0f, 0.707107f}, {0.840104f, 0.0f, 0.0f}},
    {"RTRig_Chest", 5, 13, {0.0f, 0.0f, 0.0f, 1.0f}, {0.223733f, 0.0f, 0.0f}},
    {"RTRig_L_GroundBallPivot", 6, 5, {0.0f, 0.0f, 0.0f, 1.0f}, {0.143413f, 0.0f, -0.067945f}},
    {"RTRig_R_GroundBallPivot", 7, 9, {0.0f, 0.0f, 0.0f, 1.0f}, {0.143413f, 0.0f, -0.067944f}},
    {"RTRig_L_Clavicle", 8, 16, {0.628412f, 0.356017f, 0.568986f, 0.3932f}, {0.251083f, 0.028218f, -0.030274f}},
    {"RTRig_Neck", 8, 14, {0.0f, 0.0f, 0.0f, 1.0f}, {0.299456f, 0.0f, 0.0f}},
    {"RTRig_R_Clavicle", 8, 20, {0.628412f, -0.356017f, 0.568986f, -0.3932f}, {0.251084f, -0.028218f, -0.030274f}},
    {"RTRig_L_Shoulder", 11, 17, {-0.695159f, 0.187581f, -0.129438f, 0.681772f}, {0.164826f, 0.000139f, -6e-06f}},
    {"RTRig_Head", 12, 15, {0.0f, 0.0f, 0.0f, 1.0f}, {0.103179f, 0.0f, 0.0f}},
    {"RTRig_R_Shoulder", 13, 21, {0.695159f, 0.187581f, 0.129438f, 0.681772f}, {0.164826f, -0.000138f, -5e-06f}},
    {"RTRig_L_Wrist", 14, 19, {0.707107f, 0.0f, 0.0f, 0.707107f}, {0.509632f, 0.0f, 0.0f}},
    {"RTRig_L_Eye", 15, -1, {0.0f, 0.707107f, 0.0f, 0.707107f}, {0.041553f, 0.031211f, -0.091476f}},
    {"RTRig_R_Eye", 15, -1, {0.0f, 0.707107f, 0.0f, 0.707107f}, {0.041553f, -0.031211f, -0.091476f}},
    {"RTRig_R_Wrist", 16, 23, {-0.707107f, 0.0f, 0.0f, 0.707107f}, {0.509632f, 0.0f, 0.0f}},
    {"RTRig_L_IndexMeta", 17, 28, {-0.00295f, -0.048599f, -0.060519f, 0.996979f}, {0.036789f, -0.02012f, -0.009824f}},
    {"RTRig_L_MiddleMeta", 17, 32, {-0.000763f, -0.057257f, -0.013296f, 0.998271f}, {0.035371f, -0.003829f, -0.006144f}},
    {"RTRig_L_PinkyMeta", 17, 40, {-0.118865f, 0.037579f, 0.156621f, 0.97976f}, {0.035247f, 0.021687f, -0.008124f}},
    {"RTRig_L_RingMeta", 17, 36, {4.5e-05f, -0.012752f, 0.003507f, 0.999913f}, {0.035519f, 0.013649f, -0.004733f}},
    {"RTRig_L_ThumbCarpal", 17, 24, {0.365436f, -0.02582f, -0.436045f, 0.821982f}, {0.02004f, -0.011232f, -0.010895f}},
    {"RTRig_R_IndexMeta", 20, 48, {0.00295f, -0.048599f, 0.060519f, 0.996979f}, {0.03679f, 0.02012f, -0.00982f}},
    {"RTRig_R_MiddleMeta", 20, 52, {0.000763f, -0.057257f, 0.013296f, 0.998271f}, {0.035371f, 0.003829f, -0.00614f}},
    {"RTRig_R_PinkyMeta", 20, 60, {0.118865f, 0.037579f, -0.156621f, 0.97976f}, {0.035247f, -0.021687f, -0.00812f}},
    {"RTRig_R_RingMeta", 20, 56, {-4.5e-05f, -0.012752f, -0.003507f, 0.999913f}, {0.035519f, -0.013649f, -0.00473f}},
    {"RTRig_R_ThumbCarpal", 20, 44, {-0.365436f, -0.02582f, 0.436045f, 0.821982f}, {0.02004f, 0.011232f, -0.0109f}},
    {"RTRig_L_IndexProximal", 21, 29, {0.025913f, 0.075835f, 0.076622f, 0.993834f}, {0.059133f, 0.0f, 0.0f}},
    {"RTRig_L_MiddleProximal", 22, 33, {0.002017f, 0.109575f, 0.031031f, 0.993492f}, {0.060586f, 0.0f, 0.0f}},
    {"RTRig_L_PinkyProximal", 23, 41, {0.0f, 0.0f, -0.16485f, 0.986319f}, {0.04546f, -0.003865f, 0.001546f}},
    {"RTRig_L_RingProximal", 24, 37, {-0.051561f, 0.041457f, 0.013805f, 0.997713f}, {0.053977f, 0.0f, 0.0f}},
    {"RTRig_L_ThumbMeta", 25, 25, {0.011266f, 0.067076f, 0.165257f, 0.983902f}, {0.024851f, -4e-05f, -0.00032f}},
    {"RTRig_R_IndexProximal", 26, 49, {-0.025913f, 0.075835f, -0.076622f, 0.993834f}, {0.059132f, 0.0f, -1e-06f}},
    {"RTRig_R_MiddleProximal", 27, 53, {-0.002017f, 0.109575f, -0.031031f, 0.993492f}, {0.060586f, 0.0f, -7e-06f}},
    {"RTRig_R_PinkyProximal", 28, 61, {0.0f, 0.0f, 0.16485f, 0.986319f}, {0.045461f, 0.003865f, 0.001544f}},
    {"RTRig_R_RingProximal", 29, 57, {0.051561f, 0.041457f, -0.013805f, 0.997713f}, {0.053978f, 0.0f, -7e-06f}},
    {"RTRig_R_ThumbMeta", 30, 45, {-0.011266f, 0.067076f, -0.165257f, 0.983902f}, {0.024849f, 3.8e-05f, -0.000317f}},
    {"RTRig_L_IndexIntermediate", 31, 30, {0.0f, 0.0f, 0.0f, 1.0f}, {0.037926f, -0.000255f, 0.000109f}},
    {"RTRig_L_MiddleIntermediate", 32, 34, {0.0f, 0.0f, 0.0f, 1.0f}, {0.042926f, -0.000273f, -0.000161f}},
    {"RTRig_L_PinkyIntermediate", 33, 42, {0.0f, 0.0f, 0.0f, 1.0f}, {0.030695f, -0.001063f, -0.000644f}},
    {"RTRig_L_RingIntermediate", 34, 38, {0.0f, 0.0f, 0.0f, 1.0f}, {0.038995f, -0.000244f, -1e-05f}},
    {"RTRig_L_ThumbProximal", 35, 26, {0.557002f, -0.099119f, 0.101658f, 0.818285f}, {0.032503f, 0.000157f, 0.000793f}},
    {"RTRig_R_IndexIntermediate", 36, 50, {0.0f, 0.0f, 0.0f, 1.0f}, {0.037927f, 0.000255f, 0.000109f}},
    {"RTRig_R_MiddleIntermediate", 37, 54, {0.0f, 0.0f, 0.0f, 1.0f}, {0.042926f, 0.000273f, -0.000161f}},
    {"RTRig_R_PinkyIntermediate", 38, 62, {0.0f, 0.0f, 0.0f, 1.0f}, {0.030696f, 0.001062f, -0.00065f}},
    {"RTRig_R_RingIntermediate", 39, 58, {0.0f, 0.0f, 0.0f, 1.0f}, {0.038995f, 0.000245f, -6e-06f}},
    {"RTRig_R_ThumbProximal", 40, 46, {-0.557002f, -0.099119f, -0.101658f, 0.818285f}, {0.032503f, -0.000159f, 0.000795f}},
    {"RTRig_L_IndexDistal", 41, 31, {0.0f, 0.0f, 0.0f, 1.0f}, {0.024303f, 0.000182f, -9.3e-05f}},
    {"RTRig_L_MiddleDistal", 42, 35, {0.0f, 0.0f, 0.0f, 1.0f}, {0.027549f, 6.9e-05f, -2e-06f}},
    {"RTRig_L_PinkyDistal", 43, 43, {0.0f, 0.0f, 0.0f, 1.0f}, {0.020284f, 0.001062f, 4.1e-05f}},
    {"RTRig_L_RingDistal", 44, 39, {0.0f, 0.0f, 0.0f, 1.0f}, {0.026572f, -3.1e-05f, -0.000314f}},
    {"RTRig_L_ThumbDistal", 45, 27, {0.0f, 0.0f, 0.0f, 1.0f}, {0.033774f, -0.001008f, -0.000464f}},
    {"RTRig_R_IndexDistal", 46, 51, {0.0f, 0.0f, 0.0f, 1.0f}, {0.024302f, -0.000181f, -9.8e-05f}},
    {"RTRig_R_MiddleDistal", 47, 55, {0.0f, 0.0f, 0.0f, 1.0f}, {0.027549f, -6.9e-05f, -3e-06f}},
    {"RTRig_R_PinkyDistal", 48, 63, {0.0f, 0.0f, 0.0f, 1.0f}, {0.020284f, -0.001063f, 4e-05f}},
    {"RTRig_R_RingDistal", 49, 59, {0.0f, 0.0f, 0.0f, 1.0f}, {0.026571f, 3.1e-05f, -0.000315f}},
    {"RTRig_R_ThumbDistal", 50, 47, {0.0f, 0.0f, 0.0f, 1.0f}, {0.033774f, 0.001013f, -0.000462f}},
};

// After the face channels, the rig's space-switch channels.
constexpr const char* kRigSpaceFloats[] = {
    "space_ankle_L_FK", "space_ankle_L_pelvis", "space_ankle_L_root", "space_ankle_R_FK", "space_ankle_R_pelvis",
    "space_ankle_R_root", "space_wrist_L_FK", "space_wrist_L_chest", "space_wrist_L_head", "space_wrist_L_root",
    "space_wrist_R_FK", "space_wrist_R_chest", "space_wrist_R_head", "space_wrist_R_root",
};

// The fourth component of translation and scale is set to 1, matching what ProceduralJoint::apply
// writes into a pose.
math::Transform rigTransform(const float rotation[4], const float translation[3], const float scale[3]) {
  math::Transform transform;
  transform.rotation = math::quat(rotation[0], rotation[1], rotation[2], rotation[3]);
  transform.translation = glm::vec4(translation[0], translation[1], translation[2], 1.0f);
  transform.scale = glm::vec4(scale[0], scale[1], scale[2], 1.0f);
  return transform;
}

// A transform placed relative to a joint and found by the hash of its own name. Unlike the joint
// rows it carries its own scale.
struct RigNamedTransform {
  // Stored already hashed, whereas the joint's name is hashed when the hierarchy is built.
  std::uint64_t nameHash;
  // Has to match a name in kRigJoints exactly, since only its hash is passed on and nothing here
  // looks the joint up.
  const char* joint;
  float rotation[4];
  float translation[3];
  float scale[3];
};

// These three rows hang on the pelvis, chest and head. Their scales differ per axis, so the order
// x, y, z matters here.
constexpr RigNamedTransform kRigNamedTransforms[] = {
    {0xfca2168bb67b40d0ULL, "RTRig_Pelvis", {0.0f, 0.036652f, 0.0f, 0.999328f}, {0.01986f, 0.0f, -0.00548f},
     {0.208f, 0.315f, 0.231f}},
    {0x851faefe59d9ff3dULL, "RTRig_Chest", {0.0f, -0.009774f, 0.0f, 0.999952f}, {0.09602f, 0.0f, 0.00097f},
     {0.4245f, 0.303f, 0.239f}},
    {0xd8e8938ba1f0dc88ULL, "RTRig_Head", {0.0f, 0.0f, 0.0f, 1.0f}, {0.041553f, 0.0f, -0.024849f},
     {0.209f, 0.156f, 0.187204f}},
};

}  // namespace

// Makes a new, unshared hierarchy at each call; getRtRigHierarchy is the way to the common one.
std::shared_ptr<Hierarchy> buildRtRigHierarchy() {
  // The joint table holds no scales, so the rest pose gets 1 on each axis.
  static constexpr float kUnitScale[3] = {1.0f, 1.0f, 1.0f};
  std::vector<std::string> joints;
  std::vector<std::int32_t> parents;
  std::vector<math::Transform> rest;
  // The three lists grow in step, so entry i of each describes row i of the table.
  for (const RigJoint& joint : kRigJoints) {
    joints.emplace_back(joint.name);
    parents.push_back(joint.parent);
    rest.push_back(rigTransform(joint.rotation, joint.translation, kUnitScale));
  }
  std::vector<std::string> floats(kFaceChannelNames.begin(), kFaceChannelNames.end());
  // The channel number is the position in this list: with N face names, space_ankle_L_FK becomes
  // channel N and the last of the 14 space channels N + 13. Putting anything in front would
  // renumber the channels that stored clips refer to.
  floats.insert(floats.end(), std::begin(kRigSpaceFloats), std::end(kRigSpaceFloats));
  // The lists are moved away here, so the steps below read from the constant tables and not from
  // them.
  auto hierarchy = Hierarchy::create("StaticRuntimeRig", 0, std::move(joints), std::move(floats),
                                     std::move(parents), std::move(rest), PoseSpace::Local);
  for (const RigNamedTransform& named : kRigNamedTransforms) {
    // The order is transform, hash of the transform's name, hash of the joint's name. The two
    // hashes are both plain numbers, so swapping them could go unnoticed.
    hierarchy->namedTransforms.push_back(
        {rigTransform(named.rotation, named.translation, named.scale), named.nameHash, hashName(named.joint)});
  }
  // Uses the table row as the joint index, which relies on the hierarchy keeping the joints in the
  // order they were passed.
  for (std::int32_t i = 0; i < static_cast<std::int32_t>(std::size(kRigJoints)); ++i) {
    const std::int32_t type = kRigJoints[i].retargetType;
    // Row 3, the left hip, registers joint 3 under slot 2. The test has to be >= 0, as > 0 would
    // drop the root's slot 0; the delta root motion, spine start and eye rows hold -1 and are
    // skipped.
    if (type >= 0) hierarchy->indexer.setRetargetJointIndex(i, type);
  }
  return hierarchy;
}

namespace {

// Never destroyed: a parse task on a worker may ask for it while the process exits.
std::mutex sharedLock;
// Starts as an empty pointer and is read and written only with sharedLock held.
platform::NoDestructor<std::shared_ptr<Hierarchy>> shared;

}  // namespace

// The lock is held through the whole build, so threads that ask at the same time wait and then get
// the same instance. Callers receive a share of one mutable object, so a change made through it is
// seen by all of them.
std::shared_ptr<Hierarchy> getRtRigHierarchy() {
  std::lock_guard lock(sharedLock);
  // Should the build throw, the pointer stays empty and the next call tries again.
  if (!*shared) {
    // It outlives the start-up that first asks for it, so it is not that start-up's to count.
    mem::UntrackedScope untracked;
    *shared = buildRtRigHierarchy();
    (*shared)->posePool->keepUntracked();
  }
  // The copy is made before the lock is released, so it cannot overlap the first assignment.
  return *shared;
}

}  // namespace animation
