/*
 * Builds the avatar's eye and blink poses, the runtime rig's gaze fix-ups, the wave clip and the
 * twist rig. Poses and the clip are returned as plain descriptions, which the archive tool turns
 * into buffers with poseClipAsset and clipAsset. The twist rig is serialized here instead, as a
 * FlatBuffer, with its twist joints looked up in the skeleton passed in.
 */
#include "face_rig_packages.h"

#include <flatbuffers/flatbuffers.h>

#include <string>

#include "assets/procedural_joints_generated.h"

namespace {

constexpr float kEyeTurn = 0.3f;  // radians about the eye joint's own z axis

// Additive, so the pose holds just the listed turns and says nothing about an eye left out of the
// list.
PoseDescription eyeTurn(std::string name, std::vector<std::pair<const char*, float>> eyes) {
  PoseDescription pose{std::move(name), true, {}, {}};
  for (const auto& [joint, turn] : eyes) pose.joints.push_back({joint, turn});
  return pose;
}

}  // namespace

std::vector<PoseDescription> defaultAvatarEyePoses() {
  std::vector<PoseDescription> poses = {
      eyeTurn("eyeDirection_lookUp", {{"LeftEye_jnt", kEyeTurn}, {"RightEye_jnt", kEyeTurn}}),
      eyeTurn("eyeDirection_lookDown", {{"LeftEye_jnt", -kEyeTurn}, {"RightEye_jnt", -kEyeTurn}}),
      eyeTurn("eyeDirection_L_lookLeft", {{"LeftEye_jnt", kEyeTurn}}),
      eyeTurn("eyeDirection_L_lookRight", {{"LeftEye_jnt", -kEyeTurn}}),
      eyeTurn("eyeDirection_R_lookLeft", {{"RightEye_jnt", kEyeTurn}}),
      eyeTurn("eyeDirection_R_lookRight", {{"RightEye_jnt", -kEyeTurn}}),
      {"eyeDirection_eyesClosed_eyeLids", false, {}, {{"face_eyesClosed_L", 1.0f}, {"face_eyesClosed_R", 1.0f}}},
      // The default avatar has no brows to lower.
      {"eyeDirection_eyesClosed_brows", true, {}, {}},
  };
  // Eight single-eye poses, four directions per side: "l" with "up" gives
  // "retarget_eyes_look_up_l", turning LeftEye_jnt by 0.3 radians.
  for (const char* side : {"l", "r"}) {
    const char* eye = side[0] == 'l' ? "LeftEye_jnt" : "RightEye_jnt";
    for (const auto& [direction, turn] : {std::pair<const char*, float>{"up", kEyeTurn}, {"down", -kEyeTurn},
                                          {"left", kEyeTurn}, {"right", -kEyeTurn}})
      poses.push_back(eyeTurn(std::string("retarget_eyes_look_") + direction + "_" + side, {{eye, turn}}));
  }
  return poses;
}

// Eight poses of one channel each: "L" with "Down" gives "gazeFixup_L_lookDown", which holds
// face_eyesLookDown_L at 0.5.
std::vector<PoseDescription> runtimeRigGazeFixupPoses() {
  std::vector<PoseDescription> poses;
  for (const char* side : {"L", "R"})
    for (const char* direction : {"Down", "Left", "Right", "Up"})
      poses.push_back({std::string("gazeFixup_") + side + "_look" + direction, true, {},
                       {{std::string("face_eyesLook") + direction + "_" + side, 0.5f}}});
  return poses;
}

ClipDescription defaultAvatarWave() {
  return {"wave", 2.0f, {{"RightArmUpper_jnt", 0.6f}, {"RightArmLower_jnt", 0.4f}, {"RightHandWrist_jnt", 0.3f}}, {}};
}

std::vector<std::uint8_t> defaultAvatarTwistRig(const Skeleton& avatar) {
  namespace fb = asset::fb;
  flatbuffers::FlatBufferBuilder b;
  std::vector<flatbuffers::Offset<fb::ProceduralJointEntry>> entries;
  // Adds one entry that spreads the driver's twist about the axis over three joints: prefix
  // "LeftArmUpperTwist" names LeftArmUpperTwist1_jnt to LeftArmUpperTwist3_jnt.
  const auto distribute = [&](const std::string& driver, const fb::Vec3& axis, const std::string& twistPrefix) {
    std::vector<std::string> twists;
    for (int t = 1; t <= 3; ++t) twists.push_back(twistPrefix + std::to_string(t) + "_jnt");
    for (const std::string& joint : twists) avatar.joint(joint);  // each must exist
    const auto kind = fb::CreateTwistDistribution(b, b.CreateString(driver), &axis, b.CreateVectorOfStrings(twists));
    entries.push_back(fb::CreateProceduralJointEntry(b, fb::ProceduralJointKind_TwistDistribution, kind.Union()));
  };
  // The driver is the joint at the far end of the twisting segment, so the wrist drives the lower
  // arm. The arm axis is mirrored by side, while both legs use -y. Four calls per side give eight
  // entries.
  for (const auto& [side, x] : {std::pair<std::string, float>{"Left", 1.0f}, {"Right", -1.0f}}) {
    distribute(side + "ArmLower_jnt", fb::Vec3(x, 0, 0), side + "ArmUpperTwist");
    distribute(side + "HandWrist_jnt", fb::Vec3(x, 0, 0), side + "ArmLowerTwist");
    distribute(side + "LegLower_jnt", fb::Vec3(0, -1, 0), side + "LegUpperTwist");
    distribute(side + "FootAnkle_jnt", fb::Vec3(0, -1, 0), side + "LegLowerTwist");
  }
  b.Finish(fb::CreateProceduralJoints(b, b.CreateVector(entries)));
  // The builder frees its buffer on return, so the bytes are copied out.
  return std::vector<std::uint8_t>(b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize());
}
