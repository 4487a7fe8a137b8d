/*
 * Runs the gaze model frame by frame and checks where the eyes look, when the target changes and
 * what is announced. The fixture starts the event system, seeds the random source, builds a model
 * and collects its two kinds of event in vectors. Tests then add targets, step time and compare
 * the model's state with the collected events. Because choices are random, most expectations are
 * ranges or rules that must hold at each step, not exact sequences.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include <glm/geometric.hpp>

#include "behavior/legacy/blink_model.h"
#include "behavior/legacy/gaze_events.h"
#include "behavior/legacy/gaze_model.h"
#include "behavior/legacy/random.h"
#include "core/events/event_declaration.h"
#include "core/events/event_system.h"

namespace {

using avatar::behavior::legacy::GazeModel;
using avatar::behavior::legacy::GazeTarget;
namespace legacy_events = avatar::behavior::legacy::events;

constexpr float kFrame = 1.0f / 60.0f;

// One gaze model with its head at the origin looking down -Z, and the events it sends.
class GazeModelTest : public ::testing::Test {
 protected:
  // The subscription members are built by their initializers before this body runs, so they exist
  // before the event system does. They are activated by subscribe() only after the system has been
  // initialized.
  GazeModelTest() {
    ::events::initializeEventSystem();
    avatar::behavior::legacy::reseedRandom(12345);
    model = std::make_unique<GazeModel>(std::make_shared<avatar::behavior::legacy::BlinkModel>());
    changed.subscribe();
    saccades.subscribe();
  }
  // Members are destroyed after this body, which would be after the shutdown. The subscriptions
  // are therefore ended and the model released by hand first.
  ~GazeModelTest() override {
    changed.unsubscribe();
    saccades.unsubscribe();
    model.reset();
    ::events::shutdownEventSystem();
  }
  // Adds a target, or moves it if the id is already known. The span refers to a local record and
  // is valid only during the call.
  void add(std::int32_t id, float x, float y, float z, std::int32_t type = 0) {
    const kyxAvatar2GazeTarget target{id, {x, y, z}, type};
    model->addOrUpdateTargets(std::span(&target, 1));
  }
  void run(float seconds) {
    // Steps in whole frames, so the time simulated can exceed the request by up to about one
    // frame.
    for (float t = 0.0f; t < seconds; t += kFrame) model->update(kFrame);
  }
  // Throws if the id is not present, since it uses at().
  const GazeTarget& target(std::int64_t id) const { return model->targets().at(id); }

  std::unique_ptr<GazeModel> model;
  // Declared before the subscriptions whose callbacks fill them, so these vectors are also
  // destroyed after them.
  std::vector<legacy_events::GazeTargetInfo> changes;
  std::vector<legacy_events::SaccadeInfo> jumps;
  ::events::EventSubscription changed =
      ::events::EventDeclaration("OnGazeTargetChanged", ::events::kExperimentalPayload)
          .subscribeFunction<legacy_events::GazeTargetInfo>(
              [this](::events::EventId, const legacy_events::GazeTargetInfo& info) { changes.push_back(info); });
  ::events::EventSubscription saccades =
      ::events::EventDeclaration("OnSaccade", ::events::kExperimentalPayload)
          .subscribeFunction<legacy_events::SaccadeInfo>(
              [this](::events::EventId, const legacy_events::SaccadeInfo& info) { jumps.push_back(info); });
};

// The values fit 0.021 s plus 0.0022 s per degree: 0.021 + 20 * 0.0022 = 0.065. The flag halves
// the result to 0.0325.
TEST(SaccadeDuration, GrowsWithTheAmplitude) {
  EXPECT_NEAR(avatar::behavior::legacy::saccadeDuration(20.0f, false), 0.065f, 1e-6f);
  EXPECT_NEAR(avatar::behavior::legacy::saccadeDuration(20.0f, true), 0.0325f, 1e-6f);
  EXPECT_NEAR(avatar::behavior::legacy::saccadeDuration(0.0f, false), 0.021f, 1e-6f);
}

TEST_F(GazeModelTest, WithoutTargetsTheEyesFixateAboutFourMetresAhead) {
  model->update(kFrame);
  // Id -1 is the pseudo-target, which is current when no real target exists.
  EXPECT_EQ(model->currentId(), -1);
  const glm::vec3 point = model->fixationPoint();
  EXPECT_EQ(model->gazePoint(), point) << "the first update looks at the fixation point";
  EXPECT_NEAR(point.z, -4.0f, 1.0f) << "ahead, shifted towards the head by a random amount";
  EXPECT_LE(point.z, -3.0f);
  EXPECT_GE(point.x, 0.0f) << "to the right";
  EXPECT_GE(point.y, 0.2f) << "upwards";
  run(5.0f);
  const glm::vec3 later = model->fixationPoint();
  EXPECT_NEAR(glm::length(later), 4.0f, 1.2f) << "renewed points stay about 4 m away";
  for (float angle : model->eyeAngles()) EXPECT_LT(std::abs(angle), 35.0f);
}

TEST_F(GazeModelTest, EveryChangeAndEverySaccadeIsAnnouncedOnce) {
  add(1, 0.3f, 0.0f, -2.0f, 0);
  add(2, -0.3f, 0.1f, -2.5f, 1);
  // Read before the first update, so a change made by that very update must come with its event
  // too.
  std::int64_t previous = model->currentId();
  int observedChanges = 0;
  // 1200 frames are 20 s. Checking after each one ties an event to the update that caused it,
  // which a total at the end could not do.
  for (int frame = 0; frame < 60 * 20; ++frame) {
    const std::size_t before = changes.size();
    model->update(kFrame);
    ASSERT_LE(changes.size(), before + 1) << "at most one change per update";
    if (changes.size() == before + 1) {
      ++observedChanges;
      EXPECT_EQ(changes.back().targetId, model->currentId());
    } else {
      EXPECT_EQ(model->currentId(), previous) << "the target changed without its event";
    }
    previous = model->currentId();
  }
  EXPECT_GT(observedChanges, 2) << "the avatar looks around in 20 s";
  EXPECT_GE(jumps.size(), changes.size()) << "every change starts a saccade";
  for (const legacy_events::SaccadeInfo& jump : jumps) {
    const glm::vec3 from(jump.from[0], jump.from[1], jump.from[2]);
    const glm::vec3 to(jump.to[0], jump.to[1], jump.to[2]);
    // The head is at the origin, so both points serve directly as directions. The clamp matters
    // because rounding can push the dot product just past 1, where acos gives NaN. The factor
    // turns radians into degrees.
    const float amplitude =
        std::acos(std::clamp(glm::dot(glm::normalize(from), glm::normalize(to)), -1.0f, 1.0f)) * 57.29578f;
    const float quick = avatar::behavior::legacy::saccadeDuration(amplitude, true);
    const float slow = avatar::behavior::legacy::saccadeDuration(amplitude, false);
    // A saccade takes either exactly the quick duration or between one and five times the slow
    // one. For 20 degrees that is 0.0325 s, or 0.065 to 0.325 s; a value of 0.05 s would fail.
    EXPECT_TRUE(std::abs(jump.duration - quick) < 1e-4f || (jump.duration >= slow - 1e-4f && jump.duration <= 5 * slow))
        << jump.duration << " for " << amplitude << " degrees";
  }
}

TEST_F(GazeModelTest, ATargetLookedAtLongCoolsDownByItsType) {
  const float cooldowns[4] = {2.0f, 3.0f, 6.0f, 6.0f};
  for (std::int32_t type = 0; type < 4; ++type) {
    SCOPED_TRACE(type);
    // A new model for each type keeps cooldowns and looking times from carrying over. The
    // subscriptions go through the event system, so they receive the new model's events without
    // being renewed.
    model = std::make_unique<GazeModel>(std::make_shared<avatar::behavior::legacy::BlinkModel>());
    add(7, 0.0f, 0.0f, -2.0f, type);
    float lookedFor = 0.0f;
    int frames = 0;
    // Limited to 3600 frames, one minute, so a target that never becomes boring fails the
    // assertion below instead of looping forever.
    while (!target(7).coolingDown && frames++ < 60 * 60) {
      model->update(kFrame);
      // Copied after each update, so the last copy comes from the update that began the cooldown.
      // The model must still hold the looking time at that moment, or the check for about 5 s
      // would see 0.
      lookedFor = target(7).timeLookedAt;
    }
    ASSERT_TRUE(target(7).coolingDown);
    EXPECT_NEAR(lookedFor, 5.0f, 1.0f) << "bored after about 5 s";
    EXPECT_FLOAT_EQ(target(7).cooldown, cooldowns[type]);
    EXPECT_FALSE(target(7).eligible);
    float coolingFor = 0.0f;
    // Drops the events from the looking phase, which may name target 7 legitimately. What remains
    // was sent during the cooldown.
    changes.clear();
    // The 10 s limit lies above the longest cooldown of 6 s.
    while (target(7).coolingDown && coolingFor < 10.0f) {
      model->update(kFrame);
      coolingFor += kFrame;
    }
    for (const legacy_events::GazeTargetInfo& change : changes)
      EXPECT_NE(change.targetId, 7) << "not chosen while cooling down";
    // Time is counted in whole frames, hence the slack of two frames.
    EXPECT_NEAR(coolingFor, cooldowns[type], 2 * kFrame);
    EXPECT_TRUE(target(7).eligible);
  }
}

TEST_F(GazeModelTest, TargetsMoveAndGo) {
  add(4, 0.0f, 0.0f, -2.0f);
  run(1.0f);
  EXPECT_GT(target(4).timeSinceMoved, 0.9f);
  // The target is 1e-6 away from its old place, below the threshold, so its time since moving
  // keeps running. The later shift of 0.5 resets it to 0.
  add(4, 0.0f, 0.000001f, -2.0f);
  EXPECT_GT(target(4).timeSinceMoved, 0.9f) << "a change within 1e-5 is no move";
  add(4, 0.5f, 0.0f, -2.0f);
  EXPECT_EQ(target(4).timeSinceMoved, 0.0f);
  EXPECT_EQ(target(4).position.x, 0.5f);
  const std::int32_t ids[] = {4};
  model->removeTargets(ids);
  EXPECT_FALSE(model->targets().contains(4));
  EXPECT_TRUE(model->targets().contains(-1)) << "the pseudo-target stays";
  // The removed target may have been the current one, so the model has to get through an update
  // with only the pseudo-target left.
  model->update(kFrame);
}

}  // namespace
