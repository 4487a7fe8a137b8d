/*
 * Checks how a tracked hand travels from an external source through a modifier that smooths it or
 * locks its wrist. The tests set data on the source and update only the modifier, which updates
 * the source itself, then read the root pose from the modifier. Both modifiers keep state between
 * updates, so the order of the pushed hands decides the numbers. The smoothing filter works with a
 * set time step, while the wrist blends follow a manual clock.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/curve_timer.h"
#include "data_source/one_euro_hand_filter.h"
#include "data_source/synthetic_hand.h"
#include "support/manual_time.h"

namespace {

using namespace tacx::data_source;
using tacx::data::HandData;

HandData handAt(KYX::Vector3 root, KYX::Quaternion rotation = {}) {
  HandData hand(tacx::data::kHandJointCount);
  hand.rootPose = {rotation, root};
  return hand;
}

TEST(ExternalHandSource, ReportsNewDataOnce) {
  ExternalHandSource source;
  // Before any data is set the result is neither new nor unchanged.
  EXPECT_EQ(source.update(), kUpdatePresent);
  source.setData(handAt({1, 0, 0}));
  EXPECT_EQ(source.update(), kUpdateNew);
  EXPECT_EQ(source.update(), kUpdateUnchanged);
  EXPECT_EQ(source.setAttribute(1, 1.0f), kAttributeUnsupported);
}

struct FilterChain : ::testing::Test {
  // Declared before the filter, whose initializer reads it; members are built in this order.
  std::shared_ptr<ExternalHandSource> source = std::make_shared<ExternalHandSource>();
  std::shared_ptr<OneEuroHandFilter> filter = std::make_shared<OneEuroHandFilter>(source, true);
  float push(KYX::Vector3 root) {
    source->setData(handAt(root));
    filter->update();
    return filter->data().rootPose.position.x;
  }
};

TEST_F(FilterChain, FirstUpdatePassesThroughThenSmooths) {
  EXPECT_EQ(push({0, 0, 0}), 0);
  // dt 0.02, speed 0.5, cut-off 7: alpha = 0.02 / (0.02 + 1 / (2π 7)).
  EXPECT_NEAR(push({0.01f, 0, 0}), 0.0046798f, 1e-6);
}

TEST_F(FilterChain, NoNewHandLeavesTheOutputAsItWas) {
  push({0, 0, 0});
  push({0.01f, 0, 0});
  float held = filter->data().rootPose.position.x;
  // Another smoothing step on the same hand would creep closer to 0.01, so an unchanged source
  // must skip the step altogether.
  EXPECT_EQ(filter->update(), kUpdateUnchanged);
  EXPECT_EQ(filter->data().rootPose.position.x, held);
}

TEST_F(FilterChain, FrequencyAttributeTunesTheStep) {
  push({0, 0, 0});
  EXPECT_EQ(filter->setAttribute(7, 0.0f), kAttributeSet);  // dt 100000 s: follows the input
  EXPECT_NEAR(push({0.01f, 0, 0}), 0.01f, 1e-6);
  filter->setAttribute(7, INFINITY);  // dt 0: holds still
  // With a zero step the new sample gets no weight, so the output keeps the 0.01 reached before,
  // although the input jumps to 0.5.
  EXPECT_NEAR(push({0.5f, 0, 0}), 0.01f, 1e-6);
  EXPECT_EQ(filter->setAttribute(11, 1.0f), kAttributeUnsupported);
  // The int 1 is refused because this attribute takes a float; the id is known, unlike 11 above.
  EXPECT_EQ(filter->setAttribute(7, 1), kAttributeWrongType);
}

TEST_F(FilterChain, NonFiniteInputPassesThroughWithoutTouchingTheState) {
  push({0, 0, 0});
  EXPECT_TRUE(std::isnan(push({NAN, 0, 0})));
  EXPECT_NEAR(push({0.01f, 0, 0}), 0.0046798f, 1e-6);  // as if the NaN never came
}

TEST_F(FilterChain, RotationsAreSmoothedAlongTheShortestArc) {
  source->setData(handAt({}, {0, 0, 0, 1}));
  filter->update();
  source->setData(handAt({}, {0, 0.38268343f, 0, 0.9238795f}));  // 45 degrees about y
  filter->update();
  KYX::Quaternion q = filter->data().rootPose.rotation;
  float angle = 2 * std::acos(q.w);
  EXPECT_GT(angle, 0.01f);
  // 0.785 is 45 degrees in radians, so the result must lie strictly between the two inputs.
  EXPECT_LT(angle, 0.785f);
  EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1, 1e-5);
}

TEST_F(FilterChain, ModifierOutlivesItsSourceHandle) {
  push({0.3f, 0, 0});
  // This was the last owner: the filter does not keep its source alive, but its last output stays
  // readable.
  source.reset();
  EXPECT_EQ(filter->update(), kUpdateSourceGone);
  EXPECT_EQ(filter->data().rootPose.position.x, 0.3f);
}

struct SyntheticHandTest : ::testing::Test {
  tacx::testing::ManualTime time;
  std::shared_ptr<ExternalHandSource> source = std::make_shared<ExternalHandSource>();
  tacx::core::CurveTimer timer() { return {0.1f, time.provider()}; }
  // Uses both source and time, so it must be declared after them. Each timer runs for 0.1 s.
  std::shared_ptr<SyntheticHand> hand = std::make_shared<SyntheticHand>(source, true, timer(), timer(), timer(), timer());
  KYX::Vector3 frame(KYX::Vector3 tracked) {
    source->setData(handAt(tracked));
    hand->update();
    return hand->data().rootPose.position;
  }
  // Runs after the members are built, so the timers are created before the clock moves to 1.
  void SetUp() override { time.set(1); }
};

TEST_F(SyntheticHandTest, PassesThroughUntilLockedInstantly) {
  EXPECT_EQ(frame({1, 2, 3}), (KYX::Vector3{1, 2, 3}));
  hand->lockWrist({{}, {0, 0, 5}}, 1, SyntheticHand::kPosition | SyntheticHand::kRotation, true);
  EXPECT_EQ(frame({1, 2, 3}), (KYX::Vector3{0, 0, 5}));
}

TEST_F(SyntheticHandTest, BlendsInAndBackOut) {
  frame({0, 0, 0});
  hand->lockWrist({{}, {1, 0, 0}}, 1, SyntheticHand::kPosition, false);
  time.advance(0.05f);
  EXPECT_NEAR(frame({0, 0, 0}).x, 0.5f, 1e-4);  // smoothstep(0.5)
  // Now 0.15 s have passed since the lock, beyond the 0.1 s blend.
  time.advance(0.1f);
  EXPECT_NEAR(frame({0, 0, 0}).x, 1, 1e-6);
  hand->lockWrist({{}, {2, 0, 0}}, 1, SyntheticHand::kPosition, false);  // moves the target, no new blend
  EXPECT_NEAR(frame({0, 0, 0}).x, 2, 1e-6);
  hand->unlockWrist(SyntheticHand::kPosition);
  time.advance(0.05f);
  // Half way back from the locked 2 to the tracked 0.
  EXPECT_NEAR(frame({0, 0, 0}).x, 1, 1e-4);
  time.advance(0.1f);
  EXPECT_NEAR(frame({0, 0, 0}).x, 0, 1e-6);
}

}  // namespace
