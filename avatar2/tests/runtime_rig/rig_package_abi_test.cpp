// The default runtime-rig package as a host reaches it: the library loaded with dlopen,
// started with the runtime rig, loading the default avatar into a runtime-rig entity.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "avatar2_abi.h"
#include "kyxAvatar2/kyxAvatar2_Animation.h"
#include "kyxAvatar2/kyxAvatar2_Debug.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "kyxAvatar2/kyxAvatar2_EntityLoading.h"
#include "kyxAvatar2/kyxAvatar2_Streaming.h"

namespace {

void collectLoaded(const kyxAvatar2ResourceNotice* notice, void* context) {
  if (notice->status == 1) static_cast<std::vector<kyxAvatar2ResourceId>*>(context)->push_back(notice->resourceId);
}

std::vector<std::array<float, 4>> lineColours;

void recordLine(const float*, const float*, const float* colour, const kyxAvatar2DebugLineInfo*) {
  lineColours.push_back({colour[0], colour[1], colour[2], colour[3]});
}

class RigPackageAbi : public Avatar2Abi {
 protected:
  void SetUp() override {
    Avatar2Abi::SetUp();
    kyxAvatar2InitializeInfo info = defaultInfo();
    info.flags |= kyxAvatar2InitializeFlags_RuntimeRig;
    info.resourceCallback = &collectLoaded;
    info.resourceContext = &resources;
    ASSERT_EQ(initialize(&info), kyxAvatar2Result_Success);
  }
  bool loggedAny(std::initializer_list<const char*> parts) {
    for (const char* part : parts)
      if (logged(part)) return true;
    return false;
  }
  // One frame with its tasks run first; what it loaded is then ready to render.
  void frame(float seconds = 1.0f / 60.0f) {
    auto runTask = AVATAR2_EXPORT(kyxAvatar2_RunTask);
    for (kyxAvatar2Result ran = runTask(); ran == kyxAvatar2Result_Success || ran == kyxAvatar2Result_Pending;
         ran = runTask()) {
    }
    update(seconds);
    for (kyxAvatar2ResourceId id : resources) AVATAR2_EXPORT(kyxAvatar2Asset_ResourceReadyToRender)(id);
    ready += resources.size();
    resources.clear();
  }
  // A runtime-rig entity (features 0x2 | 0x4 | 0x10 | 0x4000) loading the default model,
  // with the frames run until its right wrist is in its pose.
  kyxAvatar2EntityId rigEntity() { return loadDefaultModel(kAnimatedRigFeatures, wrist); }
  // An entity of the features loading the default model, with the frames run until its
  // right wrist (its index in the pose: wristIndex) is in its pose.
  kyxAvatar2EntityId loadDefaultModel(uint32_t features, int32_t& wristIndex) {
    kyxAvatar2EntityCreateInfo entityInfo{};
    entityInfo.features = features;
    kyxAvatar2EntityId entity = 0;
    EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Entity_Create)(&entityInfo, &entity), kyxAvatar2Result_Success);
    const kyxAvatar2EntityLoadSettings settings = AVATAR2_EXPORT(kyxAvatar2Entity_DefaultLoadSettings)();
    EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Entity_LoadUri)(entity, "zip://models/default_model.glb", &settings,
                                                      &loadRequest),
              kyxAvatar2Result_Success);
    wristIndex = -1;
    for (int i = 0; i < 300 && wristIndex < 0; ++i) {
      frame();
      wristIndex = nodeIndex(entity, "RightHandWrist_jnt");
    }
    EXPECT_GE(wristIndex, 0) << "the default model's right wrist never reached the pose";
    return entity;
  }
  int32_t nodeIndex(kyxAvatar2EntityId entity, const char* name) {
    kyxAvatar2Pose pose{};
    uint32_t version = 0;
    if (AVATAR2_EXPORT(kyxAvatar2Entity_GetPose)(entity, &pose, &version) != kyxAvatar2Result_Success) return -1;
    for (uint32_t i = 0; i < pose.nodeCount; ++i) {
      char found[64] = {};
      uint32_t size = 0;
      if (AVATAR2_EXPORT(kyxAvatar2Entity_GetNodeName)(entity, pose.nodeIds[i], found, sizeof found - 1, &size) ==
              kyxAvatar2Result_Success &&
          std::strcmp(found, name) == 0)
        return static_cast<int32_t>(i);
    }
    return -1;
  }
  // The right wrist's animated (object-space) transform after a frame of the given length.
  kyxAvatar2Transform wristAfter(kyxAvatar2EntityId entity, float seconds) {
    frame(seconds);
    return objectTransform(entity, wrist);
  }
  // The node's animated (object-space) transform as the last frame left it.
  kyxAvatar2Transform objectTransform(kyxAvatar2EntityId entity, int32_t node) {
    kyxAvatar2Pose pose{};
    uint32_t version = 0;
    EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Entity_GetPose)(entity, &pose, &version), kyxAvatar2Result_Success);
    if (pose.objectTransforms == nullptr || node < 0 || static_cast<uint32_t>(node) >= pose.nodeCount) {
      ADD_FAILURE() << "no object transform for node " << node;
      return {};
    }
    return pose.objectTransforms[node];
  }

  static constexpr uint32_t kRenderedRigFeatures = kyxAvatar2EntityFeature_Rendering_Prims |
                                                   kyxAvatar2EntityFeature_Rendering_SkinningMatrices |
                                                   kyxAvatar2EntityFeature_RuntimeRig;
  static constexpr uint32_t kAnimatedRigFeatures = kRenderedRigFeatures | kyxAvatar2EntityFeature_Animation;

  std::size_t ready = 0;
  int32_t wrist = -1;
};

float distance(const kyxAvatar2Vector3f& a, const kyxAvatar2Vector3f& b) {
  return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z);
}

// The angle between two orientations, in degrees.
float degreesApart(const kyxAvatar2Quatf& a, const kyxAvatar2Quatf& b) {
  const float dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
  return 2.0f * std::acos(std::min(dot, 1.0f)) * 57.29578f;
}

bool finite(const kyxAvatar2Transform& t) {
  for (float v : {t.position.x, t.position.y, t.position.z, t.orientation.x, t.orientation.y, t.orientation.z,
                  t.orientation.w})
    if (!std::isfinite(v)) return false;
  return true;
}

TEST_F(RigPackageAbi, ARuntimeRigEntityLoadsTheDefaultAvatarWithTheDefaultRigGraph) {
  rigEntity();
  EXPECT_GT(ready, 0u);
  EXPECT_FALSE(loggedAny({"Failed to loaded rig graph and will fall back to default implementation",
                          "runtime_rig_to_avatar riggraph wasn't found", "Rig resolver was not correctly initialized.",
                          "Failed to load anim package", "Could not find default_rtrig_package",
                          "Retarget skipped"}));
  // The avatar's rig graph compiled for the entity.
  EXPECT_TRUE(logged("Assembling joint chains"));
  EXPECT_TRUE(logged("Successfully loaded rtrig assets from: default_rtrig_package"));
  EXPECT_TRUE(logged("Successfully loaded hierarchy from: default_rtrig_package"));
  EXPECT_TRUE(logged("Successfully loaded rig asset from: default_rtrig_package"));
}

TEST_F(RigPackageAbi, WavePlaysOnTheRuntimeRigAndMovesTheAvatarsWrist) {
  const kyxAvatar2EntityId entity = rigEntity();
  ASSERT_GE(wrist, 0);
  // At rest the retargeted pose holds still, the wrist at the avatar's height.
  const kyxAvatar2Transform rest = wristAfter(entity, 1.0f / 60.0f);
  ASSERT_TRUE(finite(rest));
  for (int i = 0; i < 3; ++i) EXPECT_LT(distance(wristAfter(entity, 1.0f / 60.0f).position, rest.position), 1e-4f);
  EXPECT_GT(rest.position.y, 0.5f);
  EXPECT_LT(rest.position.y, 2.0f);
  kyxAvatar2AnimationLayerHandle layer = 0;
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Animation_ClipLayerCreate)(entity, 100, &layer), kyxAvatar2Result_Success);
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Animation_ClipLayerSetClipByName)(layer, "wave"), kyxAvatar2Result_Success);
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Animation_SetLayerWeight)(layer, 1.0f), kyxAvatar2Result_Success);
  std::vector<kyxAvatar2Transform> waved;
  for (int i = 0; i < 8; ++i) waved.push_back(wristAfter(entity, 0.25f));
  float furthest = 0.0f, largestStep = 0.0f;
  for (std::size_t i = 0; i < waved.size(); ++i) {
    EXPECT_TRUE(finite(waved[i])) << i;
    furthest = std::max(furthest, distance(waved[i].position, rest.position));
    if (i > 0) largestStep = std::max(largestStep, distance(waved[i].position, waved[i - 1].position));
  }
  EXPECT_GT(furthest, 0.05f) << "the wave moves the wrist away from its rest";
  EXPECT_GT(largestStep, 0.02f) << "and keeps it moving from frame to frame";
  EXPECT_FALSE(loggedAny({"Rig resolver was not correctly initialized.", "Retarget skipped",
                          "Failed to loaded rig graph and will fall back to default implementation"}));
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Animation_DestroyLayer)(layer), kyxAvatar2Result_Success);
}

// The sender animates the runtime rig from a clip layer (no behaviour); each snapshot's
// full-detail level, fed to a second runtime-rig entity that only plays streams back,
// puts that entity's right wrist where the sender's was. Level 0 sends raw floats, so
// the two go through the same avatar retarget from the same runtime-rig pose: the bound
// is a tenth of a millimetre and a tenth of a degree.
TEST_F(RigPackageAbi, ARuntimeRigEntityStreamsItsWaveToAnother) {
  const kyxAvatar2EntityId sender = rigEntity();
  int32_t receiverWrist = -1;
  const kyxAvatar2EntityId receiver = loadDefaultModel(kRenderedRigFeatures, receiverWrist);
  ASSERT_GE(wrist, 0);
  ASSERT_GE(receiverWrist, 0);
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Streaming_PlaybackStart)(receiver), kyxAvatar2Result_Success);
  // Without delay the playback shows the newest snapshot.
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Streaming_SetPlaybackTimeDelay)(receiver, 0.0f), kyxAvatar2Result_Success);
  kyxAvatar2AnimationLayerHandle layer = 0;
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Animation_ClipLayerCreate)(sender, 100, &layer), kyxAvatar2Result_Success);
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Animation_ClipLayerSetClipByName)(layer, "wave"), kyxAvatar2Result_Success);
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Animation_SetLayerWeight)(layer, 1.0f), kyxAvatar2Result_Success);
  const kyxAvatar2Transform rest = objectTransform(sender, wrist);
  float travel = 0.0f;
  for (int round = 0; round < 8; ++round) {
    frame(0.25f);
    const kyxAvatar2Transform sent = objectTransform(sender, wrist);
    travel = std::max(travel, distance(sent.position, rest.position));
    ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Streaming_RecordSnapshot)(sender), kyxAvatar2Result_Success) << round;
    uint64_t size = 0;
    ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Streaming_GetRecordingSize)(sender, 0, &size), kyxAvatar2Result_Success);
    std::vector<uint8_t> bytes(size);
    ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Streaming_SerializeRecording)(sender, 0, bytes.data(), &size),
              kyxAvatar2Result_Success);
    ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Streaming_DeserializeRecording)(receiver, bytes.data(), size),
              kyxAvatar2Result_Success)
        << round;
    frame(1.0f / 60.0f);
    kyxAvatar2StreamingPlaybackState state{};
    ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Streaming_GetPlaybackState)(receiver, &state), kyxAvatar2Result_Success);
    EXPECT_EQ(state.lastUpdateApplied, 1u) << round;
    const kyxAvatar2Transform shown = objectTransform(receiver, receiverWrist);
    EXPECT_LT(distance(shown.position, sent.position), 1e-4f) << round;
    EXPECT_LT(degreesApart(shown.orientation, sent.orientation), 0.1f) << round;
  }
  EXPECT_GT(travel, 0.05f) << "the wave moves the sender's wrist";
  EXPECT_FALSE(loggedAny({"has no packing", "Rig resolver was not correctly initialized.",
                          "Could not create stream retarget"}));
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Animation_DestroyLayer)(layer), kyxAvatar2Result_Success);
}

TEST_F(RigPackageAbi, StandardSkeletonFlagsDrawTheSourceAndTargetSkeletons) {
  const kyxAvatar2EntityId entity = rigEntity();
  const kyxAvatar2DebugDrawCallbackInfo info{nullptr, &recordLine, nullptr};
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Debug_SetDebugDrawCallbackInfo)(&info), kyxAvatar2Result_Success);
  const auto count = [](const std::array<float, 4>& colour) {
    return std::count(lineColours.begin(), lineColours.end(), colour);
  };
  // Set joints in the first colour, unset ones in the second.
  const auto source = [&] { return count({0, 1, 0, 1}) + count({0, 0.15f, 0, 1}); };
  const auto target = [&] { return count({1, 0, 1, 1}) + count({0.15f, 0, 0.15f, 1}); };
  lineColours.clear();
  frame();
  EXPECT_EQ(source() + target(), 0) << "nothing is drawn without flags";
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Debug_SetStandardSkeletonDrawingFlags)(entity, 0x100 | 0x400),
            kyxAvatar2Result_Success);
  lineColours.clear();
  frame();
  // The runtime rig's 61 joints in green, the avatar's skeleton in magenta.
  EXPECT_GT(source(), 40);
  EXPECT_GT(target(), 20);
  EXPECT_NE(source(), target());
  AVATAR2_EXPORT(kyxAvatar2Debug_SetDebugDrawCallbackInfo)(nullptr);
}

}  // namespace
