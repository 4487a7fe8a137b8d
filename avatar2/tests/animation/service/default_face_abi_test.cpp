/*
 * Drives the default avatar through the exported C interface and reads back what would be
 * rendered. A test initializes the system, creates an entity, queues the model and then calls
 * frame() until the jaw morph weight turns positive, which serves as the sign that the face layer
 * runs. From there the tests check moods, the mood event, blinking and gaze through morph weights
 * and node orientations. Loading advances only while frames run, so nothing can be read straight
 * after loadDefaultAvatar.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "avatar2_abi.h"
#include "kyxAvatar2/kyxAvatar2_Animation.h"
#include "kyxAvatar2/kyxAvatar2_Asset.h"
#include "kyxAvatar2/kyxAvatar2_Behavior.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "kyxAvatar2/kyxAvatar2_EntityLoading.h"
#include "kyxAvatar2/kyxAvatar2_EventEntity.h"
#include "kyxAvatar2/kyxAvatar2_Render.h"

namespace {

// The default avatar, with the default animation packages, loaded as a host loads it (the host
// runs the load's tasks itself and hands every resource back as ready to render).
class DefaultFaceAbi : public Avatar2Abi {
 protected:
  // The resource callback collects ids in resources while the frame runs; they are then reported
  // as ready. Clearing the list afterwards keeps an id from being reported again on the next
  // frame.
  void frame() {
    runFrame();
    for (kyxAvatar2ResourceId id : resources) AVATAR2_EXPORT(kyxAvatar2Asset_ResourceReadyToRender)(id);
    resources.clear();
  }

  // Returns before the model is loaded. The checks here are EXPECT, because a fatal ASSERT cannot
  // be used in a function that returns a value; callers therefore test the entity id themselves.
  kyxAvatar2EntityId loadDefaultAvatar(kyxAvatar2EntityFeatures features) {
    kyxAvatar2InitializeInfo info = defaultInfo();
    info.resourceCallback = &Avatar2Abi::onResource;
    info.resourceContext = &resources;
    EXPECT_EQ(initialize(&info), kyxAvatar2Result_Success);
    const kyxAvatar2EntityId entity = createEntity(features);
    loadUri(entity, "zip://models/default_model.glb");
    return entity;
  }

  // Morph weight `target` of the first primitive with morph targets ("face_jawDrop",
  // "face_eyesClosed_L", "face_eyesClosed_R"); -1 until there is one.
  float morphWeight(kyxAvatar2EntityId entity, uint32_t target) {
    kyxAvatar2RenderState state{};
    // A failed query gives -1 and not an error: early frames have no render state yet, and the
    // callers' "greater than 0" loops simply keep waiting.
    if (AVATAR2_EXPORT(kyxAvatar2Render_QueryRenderState)(entity, &state) != kyxAvatar2Result_Success) return -1.0f;
    for (uint32_t i = 0; i < state.primitiveCount; ++i) {
      kyxAvatar2PrimitiveRenderState primitive{};
      if (AVATAR2_EXPORT(kyxAvatar2Render_GetPrimitiveRenderStateByIndex)(entity, i, &primitive) !=
              kyxAvatar2Result_Success ||
          primitive.morphTargetCount == 0)
        continue;
      // The call takes the buffer size in bytes, so three targets mean 12. The -1 fill makes a
      // weight that was not written stand out from a real 0.
      std::vector<float> weights(primitive.morphTargetCount, -1.0f);
      if (AVATAR2_EXPORT(kyxAvatar2Render_GetMorphTargetWeights)(
              entity, primitive.id, weights.data(), static_cast<uint32_t>(weights.size() * sizeof(float))) !=
          kyxAvatar2Result_Success)
        return -1.0f;
      return target < weights.size() ? weights[target] : -1.0f;
    }
    return -1.0f;
  }
  float jawDrop(kyxAvatar2EntityId entity) { return morphWeight(entity, 0); }

  // The rendered orientation of the named node of the entity's pose, when it has one.
  bool nodeOrientation(kyxAvatar2EntityId entity, const std::string& name, kyxAvatar2Quatf& orientation) {
    kyxAvatar2Pose pose{};
    uint32_t version = 0;
    // Without a pose the function answers false and leaves orientation untouched, so callers must
    // check the result before using it.
    if (AVATAR2_EXPORT(kyxAvatar2Entity_GetPose)(entity, &pose, &version) != kyxAvatar2Result_Success ||
        pose.objectTransforms == nullptr)
      return false;
    for (uint32_t i = 0; i < pose.nodeCount; ++i) {
      // The zeroed buffer is offered as 63 bytes, which keeps the last byte as terminator for the
      // comparison. A node name longer than that could not match.
      char buffer[64] = {};
      uint32_t size = 0;
      if (AVATAR2_EXPORT(kyxAvatar2Entity_GetNodeName)(entity, pose.nodeIds[i], buffer, sizeof buffer - 1, &size) ==
              kyxAvatar2Result_Success &&
          name == buffer) {
        orientation = pose.objectTransforms[i].orientation;
        return true;
      }
    }
    return false;
  }
};

TEST_F(DefaultFaceAbi, TheMoodOfTheFaceLayerReachesTheJawDropMorph) {
  const kyxAvatar2EntityId entity =
      loadDefaultAvatar(kyxAvatar2EntityFeature_Rendering_Prims | kyxAvatar2EntityFeature_Animation |
                        kyxAvatar2EntityFeature_LegacyFaceBehaviors | kyxAvatar2EntityFeature_DefaultAnimationPackages);
  ASSERT_NE(entity, 0u);
  float weight = -1.0f;
  // Ends at the first positive weight or after 300 frames. Both "not rendered yet" (-1) and "no
  // mood applied" (0) keep it going, and a timeout surfaces in the comparison below.
  for (int frames = 0; frames < 300 && !(weight > 0.0f); ++frames) {
    // A fatal failure inside a helper only leaves that helper; this wrapper makes it end the test
    // too.
    ASSERT_NO_FATAL_FAILURE(frame());
    weight = jawDrop(entity);
  }
  // The neutral mood clip holds the jaw at 0.1, and the face adds the silent viseme (0).
  EXPECT_NEAR(weight, 0.1f, 1e-4f);
  for (int frames = 0; frames < 10; ++frames) ASSERT_NO_FATAL_FAILURE(frame());
  EXPECT_NEAR(jawDrop(entity), 0.1f, 1e-4f) << "and keeps it";
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Entity_Destroy)(entity), kyxAvatar2Result_Success);
}

TEST_F(DefaultFaceAbi, MoodsAreSetAndReadOnTheDefaultAvatar) {
  const kyxAvatar2EntityId entity = loadDefaultAvatar(
      kyxAvatar2EntityFeature_Rendering_Prims | kyxAvatar2EntityFeature_Animation |
      kyxAvatar2EntityFeature_LegacyFaceBehaviors | kyxAvatar2EntityFeature_DefaultAnimationPackages |
      kyxAvatar2EntityFeature_Events);
  ASSERT_NE(entity, 0u);
  for (int frames = 0; frames < 300 && !(jawDrop(entity) > 0.0f); ++frames) ASSERT_NO_FATAL_FAILURE(frame());
  const kyxAvatar2StringView name{"setMood", 7};
  kyxAvatar2EventId setMood = 0;
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Event_GetEventId)(&name, &setMood), kyxAvatar2Result_Success);
  // The subscription keeps this vector's address as its context, so it has to stay in scope until
  // the entity is destroyed at the end.
  std::vector<kyxAvatar2EventId> heard;
  // The lambda captures nothing, which lets it convert to the plain function pointer the C
  // interface takes; heard is reached through context instead.
  const auto listen = [](void* context, kyxAvatar2EntityId, const kyxAvatar2EventDefinition* definition,
                         const kyxAvatar2EventPayloadView*) {
    static_cast<std::vector<kyxAvatar2EventId>*>(context)->push_back(definition->eventId);
    return true;
  };
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Entity_Experimental_SubscribeToEventWithPayload)(entity, setMood, listen, &heard),
            kyxAvatar2Result_Success);

  // Starts at -1 so that a call that succeeds without writing cannot pass for mood 0.
  int32_t mood = -1;
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Animation_GetMood)(entity, &mood), kyxAvatar2Result_Success);
  EXPECT_EQ(mood, 0);
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Animation_SetMood)(entity, 9), kyxAvatar2Result_BadParameter);
  EXPECT_TRUE(heard.empty()) << "a refused mood sends nothing";
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Animation_SetMood)(entity, 3), kyxAvatar2Result_Success);
  // No frame runs between SetMood and this check, so the event must be delivered within the call
  // itself.
  EXPECT_EQ(heard.size(), 1u) << "the entity hears \"setMood\" once";
  for (int frames = 0; frames < 3; ++frames) ASSERT_NO_FATAL_FAILURE(frame());
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Animation_GetMood)(entity, &mood), kyxAvatar2Result_Success);
  EXPECT_EQ(mood, 3);
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Entity_Destroy)(entity), kyxAvatar2Result_Success);
}

// Uses the same features as the mood test above except the Events one, so setting the mood must
// still work while no event is sent.
TEST_F(DefaultFaceAbi, AMoodOnAnEntityWithoutEventsIsSetWithoutAnErrorLine) {
  const kyxAvatar2EntityId entity =
      loadDefaultAvatar(kyxAvatar2EntityFeature_Rendering_Prims | kyxAvatar2EntityFeature_Animation |
                        kyxAvatar2EntityFeature_LegacyFaceBehaviors | kyxAvatar2EntityFeature_DefaultAnimationPackages);
  ASSERT_NE(entity, 0u);
  for (int frames = 0; frames < 300 && !(jawDrop(entity) > 0.0f); ++frames) ASSERT_NO_FATAL_FAILURE(frame());
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Animation_SetMood)(entity, 3), kyxAvatar2Result_Success);
  int32_t mood = -1;
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Animation_GetMood)(entity, &mood), kyxAvatar2Result_Success);
  EXPECT_EQ(mood, 3);
  EXPECT_FALSE(logged("doesn't support receiving events")) << "the mood event is only sent to an entity that hears it";
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Entity_Destroy)(entity), kyxAvatar2Result_Success);
}

TEST_F(DefaultFaceAbi, TheLegacyBlinkAndGazeMoveTheLidsAndEyes) {
  const kyxAvatar2EntityId entity =
      loadDefaultAvatar(kyxAvatar2EntityFeature_Rendering_Prims | kyxAvatar2EntityFeature_Rendering_SkinningMatrices |
                        kyxAvatar2EntityFeature_Animation |
                        kyxAvatar2EntityFeature_LegacyFaceBehaviors | kyxAvatar2EntityFeature_DefaultAnimationPackages);
  ASSERT_NE(entity, 0u);
  // Something to look at, ahead and to the avatar's side.
  const kyxAvatar2GazeTarget target{1, {-0.8f, 1.6f, -2.0f}, 0};
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Behavior_CreateGazeTargets)(&target, 1), kyxAvatar2Result_Success);
  for (int frames = 0; frames < 300 && !(jawDrop(entity) > 0.0f); ++frames) ASSERT_NO_FATAL_FAILURE(frame());
  ASSERT_GT(jawDrop(entity), 0.0f) << "the face layer runs";

  // A blink is certain within 10 s of the last (1.25 s between decisions); the lids then
  // close and open again.
  float closed = 0.0f;
  bool reopened = false;
  // Counted at 60 frames a second this allows 14 s: the 10 s within which a blink must start, and
  // 4 s for the lids to close and reopen.
  for (int frames = 0; frames < 60 * 14 && !reopened; ++frames) {
    ASSERT_NO_FATAL_FAILURE(frame());
    const float lids = morphWeight(entity, 1);
    EXPECT_EQ(morphWeight(entity, 2), lids) << "both lids move together";
    closed = std::max(closed, lids);
    // The lids also start at 0, so an open lid counts only after the peak has passed 0.5. Weights
    // of 0, 0.6, 0 end the loop on the third frame.
    reopened = closed > 0.5f && lids == 0.0f;
  }
  EXPECT_GT(closed, 0.5f) << "the legacy blink closed the lids";
  EXPECT_TRUE(reopened) << "and opened them again";

  // The gaze moves between the target and points of its own within a few seconds, and
  // the gaze clips turn the eyes with it (by 0.3 radians at their full weight).
  kyxAvatar2Quatf first{};
  ASSERT_TRUE(nodeOrientation(entity, "LeftEye_jnt", first));
  float turned = 0.0f;
  for (int frames = 0; frames < 60 * 10; ++frames) {
    ASSERT_NO_FATAL_FAILURE(frame());
    kyxAvatar2Quatf eye{};
    ASSERT_TRUE(nodeOrientation(entity, "LeftEye_jnt", eye));
    // For unit quaternions the dot product is the cosine of half the angle between them. The
    // absolute value is needed because q and -q are the same rotation. An eye turned by 0.3 gives
    // cos(0.15), about 0.989, and the next line recovers 0.3 from it.
    const float dot = std::abs(first.x * eye.x + first.y * eye.y + first.z * eye.z + first.w * eye.w);
    // Rounding can push the dot product just above 1, where acos yields NaN; the min prevents
    // that.
    turned = std::max(turned, 2.0f * std::acos(std::min(dot, 1.0f)));
  }
  // The limit sits above float noise: a dot product one rounding step below 1 already reads as
  // about 0.0007 radians.
  EXPECT_GT(turned, 0.002f) << "the legacy gaze turned the eye (radians)";
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Entity_Destroy)(entity), kyxAvatar2Result_Success);
}

}  // namespace
