/*
 * Checks how a face layer builds its child layers, how a step weighs them, and which channels
 * their result may write. The gaze weights are first tested as a plain function; the fixture then
 * builds whole faces on a tracked entity. Tests change tracking inputs on the entity, step turns
 * them into child weights, and evaluate writes the outcome into a pose, so a changed input shows
 * only after the next step. Face tracking, eye tracking and the runtime rig decide which children
 * take part.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "animation/pose.h"
#include "animation/pose_pool.h"
#include "animation/layers/clip_layer.h"
#include "animation/layers/mood_layer.h"
#include "animation/state_machine/anim_state_machine_def.h"
#include "animation/state_machine/anim_tree_context.h"
#include "animation/state_machine/state_machine_ids.h"
#include "animation/layers/avatar_viseme_layer.h"
#include "animation/layers/blink_layer.h"
#include "animation/layers/eye_pose_provider_layer.h"
#include "animation/service/face_channels.h"
#include "animation/layers/face_layer.h"
#include "behavior/nodes/avatar/layer_clip_defaults.h"
#include "animation/layers/face_pose_provider_layer.h"
#include "tracked_entities.h"

namespace {

using animation::FaceLayer;

std::vector<std::int32_t> childOrders(const FaceLayer& face) {
  std::vector<std::int32_t> orders;
  for (const auto& child : face.children.layers()) orders.push_back(child->order());
  return orders;
}

// A null entry leaves its clip without a name, which lets a test include a reference the face
// should skip.
std::vector<animation::NamedClipRef> blinkClips(std::vector<const char*> names) {
  std::vector<animation::NamedClipRef> clips(names.size());
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] != nullptr) clips[i].name = names[i];
  return clips;
}

TEST(FaceLayerGaze, ClipWeightsFromLegacyEyeAngles) {
  struct Case {
    const char* what;
    std::array<float, 4> angles;  // left yaw, left pitch, right yaw, right pitch
    float up, down, horizontal;
    std::array<float, 6> weights;
  };
  const Case cases[] = {
      {"straight ahead", {0, 0, 0, 0}, 90, -45, 95, {0, 0, 0, 0, 0, 0}},
      {"up 45 of 90, the negative down limit clamps to 0", {0, 40, 0, 50}, 90, -45, 95, {0.5f, 0, 0, 0, 0, 0}},
      {"down past the limit", {0, -60, 0, -60}, 90, -45, 95, {0, 1, 0, 0, 0, 0}},
      {"left eye left, right eye right", {47.5f, 0, -19, 0}, 90, -45, 95, {0, 0, 0.5f, 0, 0, 0.2f}},
      {"limits of 0 give 1", {0, 0, 0, 0}, 0, 0, 0, {1, 1, 1, 1, 1, 1}},
      {"NaN gives 0", {NAN, NAN, 0, 0}, 90, -45, 95, {0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // The two pitches are averaged for the up and down clips: (40 + 50) / 2 = 45, and 45 / 90 =
    // 0.5. Each eye's yaw is scaled by itself, positive to the left: 47.5 / 95 = 0.5 for the left
    // eye, and -19 gives 19 / 95 = 0.2 for the right eye's right clip.
    const std::array<float, 6> weights = animation::gazeClipWeights(c.angles, c.up, c.down, c.horizontal);
    for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(weights[i], c.weights[i], 1e-6f) << c.what << " clip " << i;
  }
}

class FaceLayerTest : public animation_test::TrackedEntitiesTest {
 protected:
  // One value serves as all three limits, down included. The visemes are passed by address from
  // the fixture, which outlives the faces a test body holds.
  std::shared_ptr<FaceLayer> makeFace(avatar::Entity& entity, std::shared_ptr<animation::MoodLayer> mood = nullptr,
                                      float limits = 90.0f) {
    animation::FaceLayerSettings settings;
    animation::configureEyeDirectionDefaults(settings);
    settings.upLimit = settings.downLimit = settings.horizontalLimit = limits;
    return std::make_shared<FaceLayer>(&entity, 500, std::move(mood), blinkClips({nullptr, "blink"}), settings,
                                       &visemes);
  }

  const animation::VisemeDefaults visemes = animation::configureVisemeDefaults();
};

TEST_F(FaceLayerTest, ChildrenInTheirOrders) {
  avatar::Entity& entity = create(0);
  const auto face = makeFace(entity);
  // The six equal orders of 20 are the gaze clips, one layer for each.
  EXPECT_EQ(childOrders(*face), (std::vector<std::int32_t>{10, 20, 20, 20, 20, 20, 20, 30, 35, 41, 50}))
      << "one blink layer for the one named clip, a gaze retargeting child without the runtime rig";
  ASSERT_EQ(face->blinkLayers().size(), 1u);
  EXPECT_EQ(face->blinkLayers()[0]->clip().name, "blink");
  EXPECT_EQ(face->gazeClipLayers()[3]->clip().name, "eyeDirection_L_lookRight");
  // At a rate of 0, time does not advance the gaze clip; its weight does the work.
  EXPECT_EQ(face->gazeClipLayers()[3]->rate(), 0.0f);

  resolveRig(entity);
  const auto rigged = std::make_shared<FaceLayer>(&entity, 500, nullptr, blinkClips({}),
                                                  animation::FaceLayerSettings{}, nullptr);
  EXPECT_EQ(childOrders(*rigged), (std::vector<std::int32_t>{10, 20, 20, 20, 20, 20, 20, 30}))
      << "no gaze retargeting with the runtime rig, no viseme layer without viseme clips";
}

TEST_F(FaceLayerTest, TrackingInputsSwitchTheChildren) {
  avatar::Entity& entity = create(0);
  auto mood = std::shared_ptr<animation::MoodLayer>(animation::createMoodLayer(
      0, std::make_shared<animation::AnimStateMachineDef>(), std::make_shared<animation_test::FaceAssets>(nullptr)));
  ASSERT_NE(mood, nullptr);
  const auto face = makeFace(entity, mood, 0.0f);
  inputOf(entity).lipSyncBlendWeight = 0.25f;

  struct Case {
    bool facePose, eyePoses;
    float moodWeight, facePoseWeight, eyePoseWeight, gazeWeight, visemeWeight;
    bool blinking;
  };
  // Limits of 0 make every gaze clip weigh 1 whenever the legacy angles drive them.
  const Case cases[] = {
      {false, false, 1, 0, 0, 1, 1, true},
      {true, false, 0, 1, 0, 1, 0.25f, false},
      {false, true, 1, 0, 1, 1, 1, true},
      {true, true, 0, 1, 1, 0, 0.25f, false},
  };
  // A tracked face silences the mood and the blink and scales the visemes by the lip sync weight
  // of 0.25. The gaze clips drop to 0 only when face and eyes are both tracked; either one alone
  // leaves them at 1.
  for (const Case& c : cases) {
    provideFacePose(entity, c.facePose);
    provideEyePoses(entity, c.eyePoses);
    inputOf(entity).lipSyncBlendWeight = 0.25f;
    // A weight other than 0 is planted first, so the 0 expected below proves that step wrote it.
    face->blinkLayers()[0]->setWeight(0.7f);
    face->step(0.016f);
    const std::string what = std::string("face ") + (c.facePose ? "on" : "off") + ", eyes " + (c.eyePoses ? "on" : "off");
    EXPECT_EQ(mood->weight(), c.moodWeight) << what;
    EXPECT_EQ(face->facePoseLayer()->weight(), c.facePoseWeight) << what;
    EXPECT_EQ(face->eyePoseLayer()->weight(), c.eyePoseWeight) << what;
    for (const auto& gaze : face->gazeClipLayers()) EXPECT_EQ(gaze->weight(), c.gazeWeight) << what;
    EXPECT_EQ(face->visemeLayer()->weight(), c.visemeWeight) << what;
    EXPECT_EQ(face->blinkLayers()[0]->enabled(), c.blinking) << what;
    EXPECT_EQ(face->blinkLayers()[0]->weight(), 0.0f) << what << ": the legacy blink is open";
  }

  // The mood hears how much the lip sync spoke as of the step before.
  provideFacePose(entity, false);
  inputOf(entity).lipSyncNames = {"SIL", "aa"};
  inputOf(entity).lipSyncWeights = {0.0f, 1.0f};
  face->step(0.016f);
  // Read between the two steps, because the second step hands the mood the value that the first
  // one left.
  const float speaking = face->visemeLayer()->speakingWeight();
  EXPECT_GT(speaking, 0.0f);
  face->step(0.016f);
  EXPECT_EQ(mood->context().getFloatParameter(animation::stateMachineStringId("speaking")), speaking);
}

TEST_F(FaceLayerTest, WithTheRuntimeRigOnlyTheFaceIsWritten) {
  const std::shared_ptr<animation::Hierarchy> rig = animation::getRtRigHierarchy();
  avatar::Entity& entity = create(0);
  resolveRig(entity);
  animation::FaceLayerSettings settings;
  animation::configureEyeDirectionDefaults(settings);
  settings.upLimit = 0.0f;  // the look-up clip weighs 1
  auto face = std::make_shared<FaceLayer>(&entity, 500, nullptr, blinkClips({}), settings, nullptr);

  // A look-up clip that also touches a channel outside the face.
  const std::int32_t jaw = rig->findFloatIndex("face_jawDrop");
  // Used as an index, the face channel count names a float just past the face channels, which the
  // face mask must leave out.
  const std::int32_t outside = static_cast<std::int32_t>(animation::kFaceChannelCount);
  auto clip = animation_test::channelRamp(*rig, jaw);
  clip->additive = 0;
  clip->floatFlags[static_cast<std::size_t>(outside)] = 1;
  clip->varyingFloatIndices = {jaw, outside};
  // The values are all 1, so the time at which the clip is sampled does not matter.
  clip->varyingFloatValues = {1.0f, 1.0f, 1.0f, 1.0f};
  auto assets = std::make_shared<animation_test::FaceAssets>(rig);
  assets->clips["eyeDirection_lookUp"] = clip;

  animation::PosePool pool{rig};
  // Both poses are new on each call, so no set flag carries over. The step comes first because it
  // gives the look-up clip its weight.
  const auto evaluate = [&](const animation::PoseMask* mask) {
    animation::Pose in{rig}, out{rig};
    face->step(0.016f);
    face->evaluate(mask, out, in, pool);
    return out;
  };
  // The face mask needs the hierarchy, so it is not ready until the resolver is set.
  EXPECT_FALSE(face->maskReady());
  face->setAssetResolver(assets);
  ASSERT_TRUE(face->maskReady());
  EXPECT_EQ(std::count(face->faceMask().floatMask.begin(), face->faceMask().floatMask.end(), 1),
            static_cast<long>(animation::kFaceChannelCount));
  EXPECT_EQ(std::count(face->faceMask().jointMask.begin(), face->faceMask().jointMask.end(), 1), 2);
  EXPECT_EQ(face->faceMask().jointMask[static_cast<std::size_t>(rig->findJointIndex("RTRig_L_Eye"))], 1);

  animation::Pose out = evaluate(nullptr);
  EXPECT_TRUE(face->runtimeRig());
  EXPECT_EQ(out.setMask.floatMask[static_cast<std::size_t>(jaw)], 1);
  EXPECT_EQ(out.setMask.floatMask[static_cast<std::size_t>(outside)], 0);

  // A mask passed in narrows the face further.
  animation::PoseMask none(static_cast<std::int32_t>(rig->getJointCount()), rig->getFloatCount());
  // The mask passed in is combined with the face mask, so a channel must be in both to be written.
  out = evaluate(&none);
  EXPECT_EQ(out.setMask.floatMask[static_cast<std::size_t>(jaw)], 0);

  // Without the runtime rig the whole clip lands.
  entity.getComponent<runtime_rig::resolver::RigResolverComponent>()->setUseRuntimeRig(false);
  // The same face now writes the outside channel: the rig setting is read again after
  // construction, and the face mask, though built, no longer applies.
  out = evaluate(nullptr);
  EXPECT_FALSE(face->runtimeRig());
  EXPECT_EQ(out.setMask.floatMask[static_cast<std::size_t>(outside)], 1);
}

}  // namespace
