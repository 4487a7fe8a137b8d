#include "animation_packages.h"

#include <flatbuffers/flatbuffers.h>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <numbers>

#include <algorithm>
#include <stdexcept>

#include "animation/AnimationAssets_generated.h"
#include "animation/serialization/SerializationCommon.h"
#include "startup_tables/global_names.h"

namespace {

namespace fb = animation::fb;

constexpr std::uint16_t kHierarchyAssetType = 0x99E6;
constexpr float kFrameTime = 1.0f / 30.0f;

fb::TransformData toData(const math::Transform& t) {
  return fb::TransformData(t.rotation.x, t.rotation.y, t.rotation.z, t.rotation.w, t.translation.x, t.translation.y,
                           t.translation.z, 1.0f, t.scale.x, t.scale.y, t.scale.z, 1.0f);
}

std::vector<std::uint8_t> finish(flatbuffers::FlatBufferBuilder& builder) {
  return {builder.GetBufferPointer(), builder.GetBufferPointer() + builder.GetSize()};
}

// Each joint's retarget joint type: the standard joint whose name it bears with the
// "_jnt" ending, 255 for none.
std::vector<std::uint8_t> retargetJointTypes(const std::vector<std::string>& jointNames) {
  std::vector<std::uint8_t> types(jointNames.size(), 255);
  const auto& standard = startup_tables::standardJointNames;
  for (std::size_t j = 0; j < jointNames.size(); ++j) {
    for (std::size_t t = 0; t < standard.size(); ++t)
      if (jointNames[j] == std::string(standard[t]) + "_jnt") types[j] = static_cast<std::uint8_t>(t);
  }
  return types;
}

}  // namespace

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
  const auto frames = static_cast<std::int32_t>(std::lround(clip.seconds / kFrameTime)) + 1;
  std::vector<std::int32_t> varyingJoints, varyingChannels;
  for (const auto& motion : clip.joints) varyingJoints.push_back(rig.joint(motion.joint));
  for (const auto& motion : clip.channels) {
    const auto found = std::find(rig.floatNames.begin(), rig.floatNames.end(), motion.channel);
    if (found == rig.floatNames.end()) throw std::runtime_error(rig.name + " has no channel " + motion.channel);
    varyingChannels.push_back(static_cast<std::int32_t>(found - rig.floatNames.begin()));
  }
  std::vector<fb::TransformData> jointSamples;
  std::vector<float> channelSamples;
  for (std::int32_t frame = 0; frame < frames; ++frame) {
    const float phase = static_cast<float>(frame) / static_cast<float>(frames - 1);
    const float swing = std::sin(2.0f * std::numbers::pi_v<float> * phase);
    for (std::size_t k = 0; k < clip.joints.size(); ++k) {
      math::Transform pose = rig.restLocal[static_cast<std::size_t>(varyingJoints[k])];
      pose.rotation = glm::normalize(pose.rotation * glm::angleAxis(clip.joints[k].amplitude * swing, glm::vec3(0, 0, 1)));
      jointSamples.push_back(toData(pose));
    }
    for (const auto& motion : clip.channels)
      channelSamples.push_back(motion.peak * std::sin(std::numbers::pi_v<float> * phase));
  }
  flatbuffers::FlatBufferBuilder b;
  const auto header = fb::CreateAssetHeader(b, animation::kAssetTypeClip, 0);
  const std::vector<std::int32_t> none;
  const std::vector<fb::TransformData> noTransforms;
  const std::vector<float> noValues;
  const auto asset = fb::CreateClipAsset(
      b, header, b.CreateString(clip.name), b.CreateString(rig.name), rig.version,
      static_cast<std::int32_t>(rig.jointNames.size()), static_cast<std::int32_t>(rig.floatNames.size()),
      frames, kFrameTime, true, false, b.CreateVector(none), b.CreateVectorOfStructs(noTransforms),
      b.CreateVector(none), b.CreateVector(noValues), b.CreateVector(varyingJoints),
      b.CreateVectorOfStructs(jointSamples), b.CreateVector(varyingChannels), b.CreateVector(channelSamples));
  b.Finish(asset);
  return finish(b);
}

std::vector<ClipDescription> defaultClips() {
  return {
      {"idle", 4.0f, {{"RTRig_Chest", 0.03f}, {"RTRig_Neck", 0.02f}}, {}},
      {"wave", 2.0f, {{"RTRig_R_Shoulder", 0.5f}, {"RTRig_R_Wrist", 0.4f}}, {}},
      {"blink", 0.5f, {}, {{"face_eyesClosed_L", 1.0f}, {"face_eyesClosed_R", 1.0f}}},
  };
}
