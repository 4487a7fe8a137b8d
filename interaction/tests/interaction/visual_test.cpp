/*
 * Checks two visuals that react to a poking fingertip: a button face that sinks under the finger,
 * and a limiter that holds a synthetic hand's wrist so the finger does not pass through the
 * surface. Both depend on update order, since a fingertip must be placed and its interactor
 * updated before a visual can show the result. Time is advanced by hand, so blends end at known
 * frames.
 */
#include <gtest/gtest.h>

#include <memory>

#include "data_source/synthetic_hand.h"
#include "interaction/hand_poke_limiter_visual.h"
#include "interaction/poke_button_visual.h"
#include "support/poke_scene.h"

namespace {

using tacx::interaction::HandPokeLimiterVisual;
using tacx::interaction::PokeButtonVisual;
using tacx::interaction::PokeInteractor;
using tacx::testing::PokeScene;

TEST(PokeButtonVisual, FollowsTheNearestFingertipBetweenZeroAndMax) {
  PokeScene scene;
  PokeButtonVisual visual(scene.button, {}, 0.02f);
  EXPECT_FLOAT_EQ(visual.currentPose().position.z, 0.02f);
  struct Case {
    float z;
    float extent;
  };
  // The extent is the fingertip height less its radius of 0.005, kept within 0 and the maximum. So
  // 0.02 gives 0.015 and 0.01 gives 0.005, while -0.01 would give -0.015 and becomes 0. At 0.04
  // the result would be 0.035, so the face stays at 0.02.
  for (Case c : {Case{0.1f, 0.02f}, {0.02f, 0.015f}, {0.01f, 0.005f}, {-0.01f, 0}, {0.04f, 0.02f}}) {
    scene.frame(c.z);
    EXPECT_NEAR(visual.currentExtent(), c.extent, 1e-6) << c.z;
  }
  visual.updateBasePose({{}, {0, 0, 1}}, 0.01f);  // recomputes at once
  EXPECT_FLOAT_EQ(visual.currentExtent(), 0.01f);
  // The face sits at the base position plus the extent along z: 1 + 0.01.
  EXPECT_FLOAT_EQ(visual.currentPose().position.z, 1.01f);
  visual.updateBasePose({}, -1);  // a negative travel with a live button clamps to 0
  EXPECT_EQ(visual.currentExtent(), 0);
}

TEST(PokeButtonVisual, TracksTheFirstInteractorThenAnotherThenNone) {
  PokeScene scene;
  auto other = std::make_unique<PokeInteractor>(nullptr, nullptr, nullptr, nullptr, scene.time.provider());
  PokeButtonVisual visual(scene.button, {}, 0.02f);
  // The scene's finger arrives first and becomes the tracked one, giving 0.02 - 0.005 = 0.015. The
  // other, at 0.01, stands for 0.005, which shows only once the tracked finger updates again.
  scene.frame(0.02f);
  other->setPointTransform({{}, {0, 0, 0.01f}});
  other->update();
  EXPECT_NEAR(visual.currentExtent(), 0.015f, 1e-6);  // only the tracked one recomputes
  scene.frame(0.02f);
  EXPECT_NEAR(visual.currentExtent(), 0.005f, 1e-6);  // but the nearest fingertip counts
  scene.frame(0.1f);                                   // the tracked one leaves: the other is tracked
  EXPECT_NEAR(visual.currentExtent(), 0.005f, 1e-6);
  other->setPointTransform({{}, {0, 0, 0.1f}});
  other->update();
  // No fingertip is left, so the face returns to its full travel.
  EXPECT_FLOAT_EQ(visual.currentExtent(), 0.02f);
}

TEST(PokeButtonVisual, ADeadInteractableKeepsMaxExtent) {
  PokeScene scene;
  PokeButtonVisual visual(scene.button, {}, 0.02f);
  scene.frame(0.01f);
  scene.button.reset();
  visual.updateBasePose({}, 0.03f);
  // With the button gone there is no fingertip to measure, so the new maximum is taken whole
  // instead of the 0.005 left by the earlier press.
  EXPECT_FLOAT_EQ(visual.currentExtent(), 0.03f);
}

// Declaration order matters: the timers read scene.time, the hand reads source, and visual comes
// last so that it is destroyed first, while the hand it may have locked still exists.
struct LimiterScene : ::testing::Test {
  PokeScene scene;
  std::shared_ptr<tacx::data_source::ExternalHandSource> source =
      std::make_shared<tacx::data_source::ExternalHandSource>();
  tacx::core::CurveTimer timer() { return {0.1f, scene.time.provider()}; }
  std::shared_ptr<tacx::data_source::SyntheticHand> hand =
      std::make_shared<tacx::data_source::SyntheticHand>(source, true, timer(), timer(), timer(), timer());
  std::shared_ptr<PokeInteractor> finger =
      std::make_shared<PokeInteractor>(nullptr, nullptr, nullptr, nullptr, scene.time.provider());
  std::unique_ptr<HandPokeLimiterVisual> visual = std::make_unique<HandPokeLimiterVisual>(source, finger, hand);

  // The wrist 10 cm behind the fingertip; one frame of interactor, visual and hand.
  KYX::Vector3 frame(float tipZ) {
    // A step of 0.2 s outlasts the 0.1 s timers, so a blend already under way finishes within one
    // frame.
    scene.time.advance(0.2f);
    tacx::data::HandData tracked(tacx::data::kHandJointCount);
    tracked.rootPose.position = {0, 0, tipZ + 0.1f};
    source->setData(tracked);
    finger->setPointTransform({{}, {0, 0, tipZ}});
    // The interactor finds the contact, the visual turns it into a wrist lock, and the hand
    // applies that lock, all in one frame. Another order would delay the result by a frame.
    finger->update();
    if (visual) visual->update();
    if (!hand) return {};
    hand->update();
    return hand->data().rootPose.position;
  }
};

TEST_F(LimiterScene, HoldsTheWristWhereTheFingertipRestsOnTheSurface) {
  EXPECT_NEAR(frame(0.02f).z, 0.12f, 1e-6);  // free
  EXPECT_FALSE(visual->wristLocked());
  KYX::Vector3 pressed = frame(-0.01f);
  EXPECT_TRUE(visual->wristLocked());
  // The fingertip sphere (radius 0.005) rests on the surface: wrist at 0.005 + 0.1.
  EXPECT_NEAR(pressed.z, 0.105f, 1e-5);
  // The tracked wrist is now at -0.015 + 0.1 = 0.085, but pressing deeper does not move the held
  // one.
  EXPECT_NEAR(frame(-0.015f).z, 0.105f, 1e-5);
  // This frame ends the contact and starts the blend; the next one, 0.2 s later, shows it finished
  // at 0.05 + 0.1.
  frame(0.05f);
  EXPECT_FALSE(visual->wristLocked());
  EXPECT_NEAR(frame(0.05f).z, 0.15f, 1e-5);  // blended back to the tracked wrist
}

TEST_F(LimiterScene, DestroyingDuringAPressUnlocksAndADeadHandIsHarmless) {
  frame(0.02f);
  frame(-0.01f);
  ASSERT_TRUE(visual->wristLocked());
  visual.reset();
  EXPECT_NEAR(frame(0.02f).z, 0.12f, 1e-5);
  visual = std::make_unique<HandPokeLimiterVisual>(source, finger, hand);
  frame(-0.01f);
  hand.reset();
  frame(0.05f);  // contact ends with the hand gone: stays marked locked, nothing fails
  EXPECT_TRUE(visual->wristLocked());
}

}  // namespace
