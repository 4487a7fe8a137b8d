/*
 * Builds the animation data of the default archive: a skeleton's hierarchy asset, clip assets and
 * a state machine in JSON. The default functions return plain descriptions by joint and channel
 * name; clipAsset and poseClipAsset look those names up in a Skeleton, sample them into ClipTracks
 * and hand these to clipBuffer, the one place that writes a clip. Moving clips fill only varying
 * tracks, poses only constant ones. The assets hold indices into the skeleton's lists, so a clip
 * fits only a rig with the same joint and channel order.
 */
#include "animation_packages.h"

#include <flatbuffers/flatbuffers.h>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <numbers>

#include <algorithm>
#include <stdexcept>

#include "animation/animation_assets_generated.h"
#include "animation/serialization/serialization_common.h"
#include "core/names/global_names.h"

namespace {

namespace fb = animation::fb;

constexpr std::uint16_t kHierarchyAssetType = 0x99E6;
// Thirty frames a second; it sets the frame count of a clip and is also stored in it.
constexpr float kFrameTime = 1.0f / 30.0f;

// Three groups of four floats: the rotation as x, y, z, w, then translation and scale, each filled
// up with a 1.
fb::TransformData toData(const math::Transform& t) {
  return fb::TransformData(t.rotation.x, t.rotation.y, t.rotation.z, t.rotation.w, t.translation.x, t.translation.y,
                           t.translation.z, 1.0f, t.scale.x, t.scale.y, t.scale.z, 1.0f);
}

// Copies the bytes out, since the builder frees its buffer when it goes out of scope. The
// builder's Finish must have been called.
std::vector<std::uint8_t> finish(flatbuffers::FlatBufferBuilder& builder) {
  return {builder.GetBufferPointer(), builder.GetBufferPointer() + builder.GetSize()};
}

// Each joint's retarget joint type: the standard joint whose name it bears with the
// "_jnt" ending, 255 for none.
std::vector<std::uint8_t> retargetJointTypes(const std::vector<std::string>& jointNames) {
  // Types are one byte and 255 means none, so a usable standard index has to stay below 255.
  std::vector<std::uint8_t> types(jointNames.size(), 255);
  const auto& standard = names::standardJointNames;
  for (std::size_t j = 0; j < jointNames.size(); ++j) {
    for (std::size_t t = 0; t < standard.size(); ++t)
      if (jointNames[j] == std::string(standard[t]) + "_jnt") types[j] = static_cast<std::uint8_t>(t);
  }
  return types;
}

// Joint and channel tracks of a clip: indices with their samples, frame-major.
struct ClipTracks {
  // Entry k here owns transforms[frame * joints.size() + k]; with two joints, the second joint's
  // sample in frame 3 is transforms[7]. Channels and values pair up the same way.
  std::vector<std::int32_t> joints;
  std::vector<fb::TransformData> transforms;
  std::vector<std::int32_t> channels;
  std::vector<float> values;
};

// Constant tracks carry one sample each, varying tracks one for each of the given frames; nothing
// here checks the sizes.
std::vector<std::uint8_t> clipBuffer(const Skeleton& rig, const std::string& name, std::int32_t frames, bool looping,
                                     bool additive, const ClipTracks& constant, const ClipTracks& varying) {
  flatbuffers::FlatBufferBuilder b;
  const auto header = fb::CreateAssetHeader(b, animation::kAssetTypeClip, 0);
  // The strings and vectors are arguments and so are complete before the table is begun;
  // FlatBuffers does not allow building them inside an open table.
  const auto asset = fb::CreateClipAsset(
      b, header, b.CreateString(name), b.CreateString(rig.name), rig.version,
      static_cast<std::int32_t>(rig.jointNames.size()), static_cast<std::int32_t>(rig.floatNames.size()), frames,
      kFrameTime, looping, additive, b.CreateVector(constant.joints), b.CreateVectorOfStructs(constant.transforms),
      b.CreateVector(constant.channels), b.CreateVector(constant.values), b.CreateVector(varying.joints),
      b.CreateVectorOfStructs(varying.transforms), b.CreateVector(varying.channels), b.CreateVector(varying.values));
  b.Finish(asset);
  return finish(b);
}

// Throws on an unknown name, so a misspelt channel stops the build of the clip instead of driving
// another channel.
std::int32_t channelIndex(const Skeleton& rig, const std::string& channel) {
  const auto found = std::find(rig.floatNames.begin(), rig.floatNames.end(), channel);
  if (found == rig.floatNames.end()) throw std::runtime_error(rig.name + " has no channel " + channel);
  return static_cast<std::int32_t>(found - rig.floatNames.begin());
}

}  // namespace

// Names, parents, rest transforms and retarget types are parallel lists indexed by joint, so
// restLocal and parents need one element for each joint name.
std::vector<std::uint8_t> hierarchyAsset(const Skeleton& skeleton) {
  flatbuffers::FlatBufferBuilder b;
  std::vector<fb::TransformData> rest;
  for (const auto& transform : skeleton.restLocal) rest.push_back(toData(transform));
  const auto header = fb::CreateAssetHeader(b, kHierarchyAssetType, skeleton.version);
  const auto asset = fb::CreateHierarchyAsset(b, header, b.CreateString(skeleton.name),
                                              b.CreateVectorOfStrings(skeleton.jointNames),
                                              b.CreateVector(skeleton.parents),
                                              b.CreateVectorOfStrings(skeleton.floatNames), b.CreateVectorOfStructs(rest),
                                              b.CreateVector(retargetJointTypes(skeleton.jointNames)));
  b.Finish(asset);
  return finish(b);
}

std::vector<std::uint8_t> clipAsset(const Skeleton& rig, const ClipDescription& clip) {
  // The extra frame puts a sample on both ends: 2 seconds give 60 steps and 61 frames. Rounding
  // absorbs the inexact division by a thirtieth.
  const auto frames = static_cast<std::int32_t>(std::lround(clip.seconds / kFrameTime)) + 1;
  ClipTracks varying;
  for (const auto& motion : clip.joints) varying.joints.push_back(rig.joint(motion.joint));
  for (const auto& motion : clip.channels) varying.channels.push_back(channelIndex(rig, motion.channel));
  for (std::int32_t frame = 0; frame < frames; ++frame) {
    // Runs from 0 to exactly 1. It needs at least two frames, hence a clip no shorter than half a
    // frame time.
    const float phase = static_cast<float>(frame) / static_cast<float>(frames - 1);
    // One full sine wave, so a joint starts and ends at its rest pose and the loop closes without
    // a jump; it peaks a quarter of the way in and swings the other way at three quarters.
    const float swing = std::sin(2.0f * std::numbers::pi_v<float> * phase);
    for (std::size_t k = 0; k < clip.joints.size(); ++k) {
      math::Transform pose = rig.restLocal[static_cast<std::size_t>(varying.joints[k])];
      // Multiplying on the right turns the joint about its own z axis after the rest rotation; the
      // amplitude is in radians.
      pose.rotation = glm::normalize(pose.rotation * glm::angleAxis(clip.joints[k].amplitude * swing, glm::vec3(0, 0, 1)));
      varying.transforms.push_back(toData(pose));
    }
    // Half a sine wave, from 0 up to the peak and back to 0. The blink's 16 frames have no sample
    // at the very middle, so its largest value is about 0.995 at frames 7 and 8.
    for (const auto& motion : clip.channels)
      varying.values.push_back(motion.peak * std::sin(std::numbers::pi_v<float> * phase));
  }
  return clipBuffer(rig, clip.name, frames, true, false, {}, varying);
}

std::vector<std::uint8_t> poseClipAsset(const Skeleton& rig, const PoseDescription& pose) {
  ClipTracks constant;
  for (const auto& turn : pose.joints) {
    const std::int32_t joint = rig.joint(turn.joint);
    // An additive pose starts from a default Transform, so it does not carry the rest pose; other
    // poses turn the joint from its rest transform.
    math::Transform value = pose.additive ? math::Transform{} : rig.restLocal[static_cast<std::size_t>(joint)];
    value.rotation = glm::normalize(value.rotation * glm::angleAxis(turn.angle, glm::vec3(0, 0, 1)));
    constant.joints.push_back(joint);
    constant.transforms.push_back(toData(value));
  }
  for (const auto& channel : pose.channels) {
    constant.channels.push_back(channelIndex(rig, channel.channel));
    // Here the peak is the value itself, with no curve over time.
    constant.values.push_back(channel.peak);
  }
  // A single frame that does not loop, holding constant tracks alone.
  return clipBuffer(rig, pose.name, 1, false, pose.additive, constant, {});
}

// Gives 41 poses: 4 faces, 15 visemes and 11 hand poses for each of two hands. The pose names are
// assembled from parts, so renaming a table entry renames its clip.
std::vector<PoseDescription> defaultAvatarPoses() {
  // The mood faces hold the eyes at rest, for the face layer's gaze clips to turn them.
  const std::vector<JointTurn> eyes = {{"LeftEye_jnt", 0.0f}, {"RightEye_jnt", 0.0f}};
  // A turn of 0 still produces a track, which is how the eyes are held at rest. Each speaking face
  // repeats its silent one with the jaw 0.2 further open.
  std::vector<PoseDescription> poses = {
      {"expression_neutral", false, eyes, {{"face_jawDrop", 0.1f}, {"face_eyesClosed_L", 0.0f}, {"face_eyesClosed_R", 0.0f}}},
      {"expression_neutral_speak", false, eyes, {{"face_jawDrop", 0.3f}, {"face_eyesClosed_L", 0.0f}, {"face_eyesClosed_R", 0.0f}}},
      {"expression_happy", false, eyes, {{"face_jawDrop", 0.2f}, {"face_eyesClosed_L", 0.3f}, {"face_eyesClosed_R", 0.3f}}},
      {"expression_happy_speak", false, eyes, {{"face_jawDrop", 0.4f}, {"face_eyesClosed_L", 0.3f}, {"face_eyesClosed_R", 0.3f}}},
  };
  // How far each mouth shape opens the jaw, in the viseme order (silence first).
  const std::pair<const char*, float> visemes[] = {
      {"SIL", 0.0f}, {"PP", 0.0f}, {"FF", 0.1f}, {"TH", 0.15f}, {"DD", 0.2f},  {"KK", 0.25f}, {"CH", 0.2f}, {"SS", 0.1f},
      {"NN", 0.15f}, {"RR", 0.2f}, {"AA", 0.6f}, {"EE", 0.35f}, {"IH", 0.3f},  {"OH", 0.5f},  {"OU", 0.4f}};
  // Additive and without joints: the clip holds the jaw value alone, as in "viseme_AA" with 0.6.
  for (const auto& [viseme, jaw] : visemes)
    poses.push_back({std::string("viseme_") + viseme, true, {}, {{"face_jawDrop", jaw}}});
  // How far each hand pose curls the fingers, from a flat open hand to a fist; the
  // single-finger poses curl the other fingers round the one that points.
  const std::pair<const char*, float> handPoses[] = {
      {"neutral", 0.2f}, {"open", 0.0f},  {"close", 0.9f},  {"fist", 1.2f},  {"peace", 0.6f},  {"pinch", 0.5f},
      {"thumb", 1.0f},   {"index", 0.8f}, {"middle", 0.7f}, {"ring", 0.7f},  {"little", 0.8f}};
  for (const auto& [side, joint] : {std::pair<const char*, const char*>{"L", "LeftHandPart_jnt"}, {"R", "RightHandPart_jnt"}}) {
    // The curl is an angle in radians on one joint: "hands_anim_L_hand_fist" turns
    // LeftHandPart_jnt by 1.2 from rest.
    for (const auto& [pose, curl] : handPoses)
      poses.push_back({std::string("hands_anim_") + side + "_hand_" + pose, false, {{joint, curl}}, {}});
  }
  return poses;
}

// Both states share one blend tree and one transition. "changeMood" leads to "mood" from either
// state, so "mood" can blend into itself over 0.25 while "start" is never entered again.
std::string moodStateMachineJson() {
  // The clip names are parameters, not literals, and "speaking" weights the left clip against the
  // right.
  const std::string tree = R"({"type": "blend", "blendWeightParameter": "speaking",
      "left": {"type": "clip", "animNameParameter": "moodAnim"},
      "right": {"type": "clip", "animNameParameter": "moodSpeakingAnim"}})";
  const std::string changeMood = R"([{"name": "changeMood", "destState": "mood", "blendTime": 0.25}])";
  return R"({"initialState": "start", "states": [
    {"name": "start", "tree": )" + tree + R"(, "transitions": )" + changeMood + R"(},
    {"name": "mood", "tree": )" + tree + R"(, "transitions": )" + changeMood + R"(}]})";
}

// Sampled by clipAsset, these come to 121, 61 and 16 frames. The joint names here must exist in
// the rig passed along with them.
std::vector<ClipDescription> defaultClips() {
  return {
      {"idle", 4.0f, {{"RTRig_Chest", 0.03f}, {"RTRig_Neck", 0.02f}}, {}},
      {"wave", 2.0f, {{"RTRig_R_Shoulder", 0.5f}, {"RTRig_R_Wrist", 0.4f}}, {}},
      {"blink", 0.5f, {}, {{"face_eyesClosed_L", 1.0f}, {"face_eyesClosed_R", 1.0f}}},
  };
}
