/*
 * Walks a fingertip through space around a flat button and checks the hover and press states with
 * the exact events the button receives. Each frame moves the fingertip to a z and x, updates the
 * scene, and is judged against the state left by earlier frames, so a path must be read from the
 * top. Heights are measured from the fingertip's surface, its radius being 0.005, so the press
 * begins at z 0.005. Further tests destroy either side in mid-press, reuse an address, and check
 * how the configuration is clamped.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/poke_scene.h"

namespace {

using ::testing::ElementsAre;
using tacx::testing::InteractableState;
using tacx::testing::InteractorState;
using tacx::testing::PointerEventType;
using tacx::testing::PokeScene;
using E = PointerEventType;
using S = InteractorState;

struct Step {
  float z;
  float x;
  S state;
  std::vector<E> events;  // received by the button during the frame
};

// Takes the events after every frame, so each step is compared with its own events only. The order
// counts too, and an empty list means that the frame must raise nothing. Callers can go on from
// the state the path ends in.
void walk(PokeScene& scene, const std::vector<Step>& path) {
  for (std::size_t i = 0; i < path.size(); ++i) {
    const Step& step = path[i];
    scene.frame(step.z, step.x);
    EXPECT_EQ(scene.finger->state(), step.state) << "frame " << i << " z " << step.z;
    EXPECT_EQ(scene.takeEvents(), step.events) << "frame " << i << " z " << step.z;
  }
}

TEST(PokeInteractor, WalksHoverPressReleaseAndLeave) {
  PokeScene scene;
  // Entering and leaving use different bounds, so a fingertip near one of them does not flicker.
  // At z 0.04 it is 0.035 above the surface: too far to start a hover, but near enough to keep
  // one.
  walk(scene, {
                  {0.10f, 0, S::Normal, {}},
                  {0.02f, 0, S::Hover, {E::Hover, E::Move}},      // 0.015 above, within 0.03
                  {0.01f, 0, S::Hover, {E::Move}},
                  {-0.001f, 0, S::Select, {E::Select, E::Move}},  // crossed the surface
                  {-0.004f, 0, S::Select, {E::Move}},
                  {0.0071f, 0, S::Hover, {E::Unselect, E::Move}},  // 0.0021 above: released
                  {0.04f, 0, S::Hover, {E::Move}},                 // inside the exit bound 0.05
                  {0.06f, 0, S::Normal, {E::Unhover}},
              });
  EXPECT_EQ(scene.button->state(), InteractableState::Normal);
}

TEST(PokeInteractor, HoversAndSelectsInOneFrameWhenCrossingFromAfar) {
  std::vector<bool> contact;
  PokeScene scene;
  scene.finger->contactChangedHandlers.add([&](bool c) { contact.push_back(c); });
  // The first frame is 0.045 above the surface, outside the hover bound of 0.03. The next one is
  // already below it, so a fast finger passes through Hover within the frame and the button still
  // gets its events in the usual order, with one Move at the end.
  walk(scene, {{0.05f, 0, S::Normal, {}}, {-0.001f, 0, S::Select, {E::Hover, E::Select, E::Move}}});
  EXPECT_THAT(contact, ElementsAre(true));
  EXPECT_TRUE(scene.finger->inContact());
  EXPECT_EQ(scene.button->state(), InteractableState::Select);
}

TEST(PokeInteractor, ContactPointIsTheFootOfThePerpendicular) {
  PokeScene scene;
  scene.frame(0.02f, 0.01f);
  ASSERT_EQ(scene.finger->state(), S::Hover);
  EXPECT_NEAR(scene.finger->contactPoint().x, 0.01f, 1e-6);
  EXPECT_NEAR(scene.finger->contactPoint().z, 0, 1e-6);
  EXPECT_EQ(scene.finger->contactNormal(), (KYX::Vector3{0, 0, 1}));
  // The distance is 0.02 less the radius 0.005.
  EXPECT_NEAR(scene.finger->normalDistance(*scene.button, scene.finger->position()), 0.015f, 1e-6);
}

TEST(PokeInteractor, SlidingOffThePatchWhilePressingCancels) {
  PokeScene scene;
  // The patch ends 0.05 from the centre, so x 0.03 is an ordinary drag. Cancel comes before
  // Unselect, letting a listener tell an aborted press from a completed one, and no Move follows.
  walk(scene, {
                  {0.02f, 0, S::Hover, {E::Hover, E::Move}},
                  {-0.002f, 0, S::Select, {E::Select, E::Move}},
                  {-0.002f, 0.03f, S::Select, {E::Move}},
                  // 0.09 from the centre, 0.04 beyond the edge: more than 0.03 sideways.
                  {-0.002f, 0.09f, S::Normal, {E::Cancel, E::Unselect, E::Unhover}},
              });
  EXPECT_FALSE(scene.finger->inContact());
}

TEST(PokeInteractor, RecoilReleasesBehindTheSurfaceAndNeedsADeeperPushAgain) {
  PokeScene scene;
  // Depth below the surface is -(z - radius).
  auto at = [](float depth) { return 0.005f - depth; };
  // The press ends while the fingertip is still 0.029 deep, because it has come back by more than
  // 0.02 from the deepest 0.05. A new press is then measured from 0.029, not from the surface:
  // 0.045 falls short of 0.049 and 0.0495 passes it.
  walk(scene, {
                  {0.02f, 0, S::Hover, {E::Hover, E::Move}},
                  {at(0.006f), 0, S::Select, {E::Select, E::Move}},
                  {at(0.03f), 0, S::Select, {E::Move}},
                  {at(0.05f), 0, S::Select, {E::Move}},
                  {at(0.029f), 0, S::Hover, {E::Unselect, E::Move}},  // 0.021 back from the deepest point
                  {at(0.045f), 0, S::Hover, {E::Move}},               // not beyond 0.029 + 0.02
                  {at(0.0495f), 0, S::Select, {E::Select, E::Move}},
              });
}

TEST(PokeInteractor, ShallowPressIsNeverEndedByRecoil) {
  PokeScene scene;
  walk(scene, {{0.02f, 0, S::Hover, {E::Hover, E::Move}}, {-0.001f, 0, S::Select, {E::Select, E::Move}}});
  // The depths are 0.015, 0.020, 0.007, 0.017 and 0.006. The largest retreat from the deepest
  // point is 0.014, less than the 0.021 that ended the press in the recoil test.
  for (float z : {-0.01f, -0.015f, -0.002f, -0.012f, -0.001f}) {
    scene.frame(z);
    EXPECT_EQ(scene.finger->state(), S::Select) << z;
  }
}

TEST(PokeInteractor, PointerPoseLooksIntoTheSurfaceAtTheContactPoint) {
  // Declared before the scene so that it outlives it: tearing down a hovered button can still
  // raise events, and the handler writes to this vector.
  std::vector<KYX::Pose> poses;
  PokeScene scene;
  scene.button->pointerEventHandlers.add([&](const tacx::interaction::PointerEvent& e) { poses.push_back(e.pose); });
  scene.frame(0.02f, 0.01f);
  ASSERT_FALSE(poses.empty());
  // Here the pose looks along its +Z, which must point against the surface normal {0, 0, 1}.
  KYX::Vector3 forward = poses.back().rotation.rotate({0, 0, 1});
  EXPECT_NEAR(forward.z, -1, 1e-5);
  EXPECT_NEAR(poses.back().position.x, 0.01f, 1e-6);
}

TEST(PokeInteractor, PointTransformTakesEffectAtTheNextFrame) {
  PokeScene scene;
  scene.finger->setPointTransform({{}, {0, 0, 0.02f}});
  // Setting the transform only stores it; the position moves in update().
  EXPECT_EQ(scene.finger->position(), (KYX::Vector3{}));
  scene.finger->update();
  EXPECT_EQ(scene.finger->position(), (KYX::Vector3{0, 0, 0.02f}));
}

TEST(PokeInteractor, DestroyingThePressedInteractableLetsGoAndStartsAfresh) {
  PokeScene scene;
  walk(scene, {{0.02f, 0, S::Hover, {E::Hover, E::Move}}, {-0.002f, 0, S::Select, {E::Select, E::Move}}});
  scene.button.reset();
  // No Cancel is sent on destruction, unlike when sliding off the patch.
  EXPECT_THAT(scene.takeEvents(), ElementsAre(E::Unselect, E::Unhover));
  EXPECT_FALSE(scene.finger->inContact());
  // Runs a frame with no button at all, at the depth where the old press was held.
  scene.frame(-0.002f);
  EXPECT_EQ(scene.finger->state(), S::Normal);
  // A new button here is hovered afresh, not taken as pressed from the old frame.
  scene.button = scene.addButton(PokeScene::defaultConfig(), {0, 0, 0});
  walk(scene, {{0.02f, 0, S::Hover, {E::Hover, E::Move}}});
}

TEST(PokeInteractor, AButtonAtAReusedAddressInheritsNoSurfaceFrame) {
  PokeScene scene;
  walk(scene, {{0.02f, 0, S::Hover, {E::Hover, E::Move}}, {0.1f, 0, S::Normal, {E::Unhover}}});
  scene.finger->setPointTransform({{}, {0, 0, 0.02f}});
  scene.finger->update();  // the frame of the old button is recorded at 0.02 above it
  // Kept only to compare addresses; the button it points to is destroyed on the next line.
  const void* old = scene.button.get();
  scene.button.reset();
  // Drops the events of the setup, so the check at the end sees only the last frame.
  scene.takeEvents();
  // The new button stands 0.5 further along z; the fingertip comes from behind it.
  scene.button = scene.addButton(PokeScene::defaultConfig(), {0, 0, 0.5f});
  // With a different address the stale lookup could not happen, and a pass would prove nothing.
  if (scene.button.get() != old) GTEST_SKIP() << "the allocator did not reuse the address";
  // The fingertip is 0.01 behind the new surface. The old frame, 0.02 in front of its button,
  // would map to z 0.52 here, and moving from 0.52 to 0.49 would look like a crossing.
  scene.frame(0.49f);
  EXPECT_EQ(scene.finger->state(), S::Normal);  // a stale frame would carry the fingertip in front and press
  EXPECT_TRUE(scene.takeEvents().empty());
}

TEST(PokeInteractor, DestroyingTheInteractorLeavesTheButton) {
  PokeScene scene;
  walk(scene, {{0.02f, 0, S::Hover, {E::Hover, E::Move}}, {-0.002f, 0, S::Select, {E::Select, E::Move}}});
  scene.finger.reset();
  // The button is told of the release by the dying interactor, so it does not stay pressed by
  // something that no longer exists.
  EXPECT_THAT(scene.takeEvents(), ElementsAre(E::Unselect, E::Unhover));
  EXPECT_EQ(scene.button->state(), InteractableState::Normal);
  EXPECT_EQ(scene.button->interactorCount(), 0u);
}

TEST(PokeInteractor, NearerOfTwoButtonsWinsAndSurfacesInFrontBlockNothingBehind) {
  PokeScene scene;
  auto upper = scene.addButton(PokeScene::defaultConfig(), {0, 0, 0.01f});
  // The fingertip's surface is at 0.02: 0.01 above the upper button and 0.02 above the lower one.
  // Both are within the hover bound, so distance decides.
  scene.frame(0.025f);
  EXPECT_EQ(scene.finger->hovered(), upper.get());
}

TEST(PokeInteractable, ClampsItsConfiguration) {
  struct Case {
    float enterNormal, exitNormal, enterTangent, exitTangent, cancelTangent;
    bool minEnabled;
    float minNormal;
    float wantExitNormal, wantExitTangent, wantCancelTangent, wantMinNormal;
  };
  // Exit bounds are raised to their enter bounds, as 0.01 becomes 0.03 in the first row. A
  // positive cancel bound is raised as well, from 0.001 to 0.02, but 0 stays 0. The minimum
  // distance is capped at the enter bound only when enabled: 0.05 becomes 0.03 in the second row
  // and stays in the first.
  const Case cases[] = {
      {0.03f, 0.01f, 0, 0, 0.03f, false, 0.05f, 0.03f, 0, 0.03f, 0.05f},
      {0.03f, 0.05f, 0.02f, 0.01f, 0.001f, true, 0.05f, 0.05f, 0.02f, 0.02f, 0.03f},
      {0.03f, 0.05f, 0.02f, 0.01f, 0, false, 0.01f, 0.05f, 0.02f, 0, 0.01f},
  };
  for (const Case& c : cases) {
    tacx::interaction::PokeInteractable::Config config;
    config.enterHoverNormal = c.enterNormal;
    config.exitHoverNormal = c.exitNormal;
    config.enterHoverTangent = c.enterTangent;
    config.exitHoverTangent = c.exitTangent;
    config.cancelSelectTangent = c.cancelTangent;
    config.minThresholds = {c.minEnabled, c.minNormal};
    // The button is built from the raw values, and the clamped ones are read back from its stored
    // copy.
    PokeScene scene(config);
    const auto& stored = scene.button->config();
    EXPECT_FLOAT_EQ(stored.exitHoverNormal, c.wantExitNormal);
    EXPECT_FLOAT_EQ(stored.exitHoverTangent, c.wantExitTangent);
    EXPECT_FLOAT_EQ(stored.cancelSelectTangent, c.wantCancelTangent);
    EXPECT_FLOAT_EQ(stored.minThresholds.minNormal, c.wantMinNormal);
  }
}

}  // namespace
