/*
 * Checks the layer made by createMoodLayer through the parameters of its state machine and through
 * the pose it produces. Setting a mood rewrites the clip name parameters at once, while the pose
 * follows only after the next step and evaluate. Both tests run on one small definition whose
 * state takes its clip name from a parameter, so a mood change has something to act on.
 */
#include <string>

#include <gtest/gtest.h>

#include "log_capture.h"
#include "animation/pose.h"
#include "animation/pose_pool.h"
#include "animation/layers/mood_layer.h"
#include "animation/state_machine/anim_state_machine_def.h"
#include "animation/state_machine/anim_tree_context.h"
#include "animation/state_machine/state_machine_ids.h"
#include "state_machine_fixtures.h"

namespace {

using animation::stateMachineStringId;

// A missing parameter comes back as a readable text instead of a null dereference, so a failed
// comparison still shows what was found.
std::string nameParameter(const animation::MoodLayer& layer, const char* name) {
  const std::string* value = layer.context().getNameParameter(stateMachineStringId(name));
  return value ? *value : "(unset)";
}

// One state "face" whose "changeMood" transition leads back to itself.
std::shared_ptr<animation::AnimStateMachineDef> faceMachine() {
  auto definition = std::make_shared<animation::AnimStateMachineDef>();
  const std::uint64_t face = stateMachineStringId("face");
  // One id serves as initial state, map key, state name and transition target; if they differed,
  // the transition would no longer lead back to this state.
  definition->initialState = face;
  animation::AnimStateDef& state = definition->states[face];
  state.name = face;
  auto clip = std::make_unique<animation::AnimNodeClipDef>();
  // The clip name is looked up through this parameter rather than fixed here, which is what lets
  // setMood change the clip.
  clip->animNameParameter = stateMachineStringId("moodAnim");
  state.tree = std::move(clip);
  animation::AnimTransitionDef& change = state.transitions[stateMachineStringId("changeMood")].emplace_back();
  change.destState = face;
  // With no blend the new clip counts fully in the step that takes the transition; a long blend
  // would leave x somewhere between 1 and 3 in the second test.
  change.blendTime = 0.0f;
  return definition;
}

TEST(MoodLayer, MapsMoodsToTheirClipNames) {
  auto layer = animation::createMoodLayer(500, faceMachine(), std::make_shared<animation_test::NamedAssets>());
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->getMood(), 0);
  EXPECT_EQ(layer->blendMode(), 1);
  EXPECT_EQ(layer->order(), 500);
  EXPECT_EQ(nameParameter(*layer, "moodAnim"), "expression_neutral");
  EXPECT_EQ(nameParameter(*layer, "moodSpeakingAnim"), "expression_neutral_speak");
  EXPECT_EQ(layer->context().getFloatParameter(stateMachineStringId("useIntroAnim")), 1.0f);

  EXPECT_EQ(layer->setMood(3), kyxAvatar2Result_Success);
  EXPECT_EQ(layer->getMood(), 3);
  EXPECT_EQ(nameParameter(*layer, "moodAnim"), "expression_happy");
  EXPECT_EQ(nameParameter(*layer, "moodSpeakingAnim"), "expression_happy_speak");

  // Moods run from 0 to 8, so 9 and -1 are the nearest values outside. A refused mood must leave
  // both the mood and the parameters of mood 3 in place.
  for (std::int32_t bad : {9, -1}) {
    LogCapture log;
    EXPECT_EQ(layer->setMood(bad), kyxAvatar2Result_BadParameter);
    EXPECT_TRUE(log.contains("Cannot get mood set for mood " + std::to_string(bad)));
    EXPECT_EQ(layer->getMood(), 3);
    EXPECT_EQ(nameParameter(*layer, "moodAnim"), "expression_happy");
  }
  layer->setSpeaking(0.5f);
  EXPECT_EQ(layer->context().getFloatParameter(stateMachineStringId("speaking")), 0.5f);

  auto unhappy = animation::getMoodAnimationNames(8);
  ASSERT_TRUE(unhappy);
  EXPECT_EQ(unhappy->first, "expression_unHappy");
  EXPECT_EQ(unhappy->second, "expression_unHappy_speak");
  EXPECT_FALSE(animation::getMoodAnimationNames(9));
}

TEST(MoodLayer, QueuedMoodChangesActInTheNextStep) {
  auto assets = std::make_shared<animation_test::NamedAssets>();
  // Start and end values are equal in each clip, so x tells which clip is playing whatever its
  // phase.
  assets->clips["expression_neutral"] = animation_test::sweep(1, 1.0f, 1.0f, 1.0f);
  assets->clips["expression_happy"] = animation_test::sweep(1, 3.0f, 3.0f, 1.0f);
  auto layer = animation::createMoodLayer(500, faceMachine(), assets);
  auto rig = animation_test::smallRig();
  animation::PosePool pool{rig};
  animation::Pose pose{rig};
  // The step has to come before the evaluation, since the queued transition is taken there. The
  // pose is input and output at once, so its flags are cleared to begin with no joint marked as
  // set.
  auto xAfterStep = [&] {
    layer->step(0.1f);
    pose.clearFlags();
    layer->evaluate(nullptr, pose, pose, pool);
    return pose.jointTransforms[1].translation.x;
  };
  EXPECT_FLOAT_EQ(xAfterStep(), 1.0f);
  layer->setMood(3);
  EXPECT_FLOAT_EQ(xAfterStep(), 3.0f);  // the fresh record of "face" reads the new clip name

  // A missing definition or a missing asset source yields no layer at all, rather than one that
  // fails later.
  EXPECT_EQ(animation::createMoodLayer(0, nullptr, assets), nullptr);
  EXPECT_EQ(animation::createMoodLayer(0, faceMachine(), nullptr), nullptr);
}

}  // namespace
