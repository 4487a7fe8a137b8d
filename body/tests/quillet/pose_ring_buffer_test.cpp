/*
 * Checks a ring of recent positions: the direction and speed each push records, the mean step and
 * the prediction made from it, and the score of a new position against the newest step. The time
 * given to push is the time since the entry before, so a speed is the distance between the two
 * divided by it. When the ring is full, a push drops the oldest entry.
 */
#include "quillet/pose_ring_buffer.h"

#include <gtest/gtest.h>

namespace {

using quillet::PoseRingBuffer;
using quillet::Vec3f;

void expectNear(const Vec3f& a, const Vec3f& b) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[static_cast<size_t>(i)], b[static_cast<size_t>(i)], 1e-5f);
}

// Pushes x = 0, 1, 2, ... along x at 1/s steps of 0.1 s.
void pushAlongX(PoseRingBuffer& ring, int from, int count) {
  for (int i = from; i < from + count; ++i) ring.push({0.1f * static_cast<float>(i), 0.0f, 0.0f}, 0.1f);
}

TEST(PoseRingBuffer, StepsCarryDirectionAndSpeed) {
  PoseRingBuffer ring;
  ring.setCapacity(5);
  Vec3f position, direction;
  // Starts at a value no step can have, so the zero expected below must have been written by
  // latest.
  float speed = -1.0f;
  EXPECT_FALSE(ring.latest(position, direction, speed));
  ring.push({1.0f, 2.0f, 3.0f}, 0.1f);
  ASSERT_TRUE(ring.latest(position, direction, speed));
  // The first entry has nothing to be compared with, so it counts as standing still.
  expectNear(direction, {0, 0, 0});
  EXPECT_EQ(speed, 0.0f);
  ring.push({1.0f, 2.0f, 3.5f}, 0.1f);
  ASSERT_TRUE(ring.latest(position, direction, speed));
  expectNear(position, {1.0f, 2.0f, 3.5f});
  expectNear(direction, {0, 0, 1});
  // 0.5 in 0.1 s.
  EXPECT_NEAR(speed, 5.0f, 1e-5f);
  ring.push({1.0f, 2.0f, 4.0f}, 0.0f);  // no time passed: no direction
  ASSERT_TRUE(ring.latest(position, direction, speed));
  expectNear(direction, {0, 0, 0});
  EXPECT_EQ(speed, 0.0f);
}

TEST(PoseRingBuffer, MeanStepNeedsAFullRingAndFollowsTheNewest) {
  PoseRingBuffer ring;
  ring.setCapacity(5);
  Vec3f step;
  pushAlongX(ring, 0, 4);
  EXPECT_FALSE(ring.meanStep(step));
  pushAlongX(ring, 4, 1);
  ASSERT_TRUE(ring.meanStep(step));
  // Five entries span four steps: (0.4 - 0) / 4.
  expectNear(step, {0.1f, 0, 0});
  ring.push({1.0f, 0.0f, 0.0f}, 0.1f);  // a long last step: x 0.4 -> 1.0
  ring.push({1.3f, 0.0f, 0.0f}, 0.1f);
  ASSERT_TRUE(ring.meanStep(step));
  // The ring now holds 0.2, 0.3, 0.4, 1.0 and 1.3. The sum of the steps is just newest minus
  // oldest, so the mean is 1.1 / 4 = 0.275.
  expectNear(step, {(1.3f - 0.2f) / 4.0f, 0, 0});  // the five newest: 0.2 ... 1.3
  Vec3f predicted;
  ASSERT_TRUE(ring.predictCurrent(predicted));
  // Predicts the newest entry from the one before it, 1.0 + 0.275 = 1.275, and not the position
  // that comes next.
  expectNear(predicted, {1.0f + (1.3f - 0.2f) / 4.0f, 0, 0});
  Vec3f newest;
  ASSERT_TRUE(ring.latestPosition(newest));
  expectNear(newest, {1.3f, 0, 0});
}

TEST(PoseRingBuffer, ConsistencyComparesDirectionAndSpeed) {
  PoseRingBuffer ring;
  ring.setCapacity(5);
  EXPECT_EQ(ring.consistency({1, 0, 0}, 0.1f), 0.0f);
  pushAlongX(ring, 0, 2);  // newest step: +x at 1 m/s
  // The score is the cosine between the directions times the slower speed over the faster. Asking
  // does not add an entry, so each line is measured from x = 0.1: 0.3 gives 2 m/s against 1, hence
  // 0.5.
  EXPECT_NEAR(ring.consistency({0.2f, 0, 0}, 0.1f), 1.0f, 1e-5f);
  EXPECT_NEAR(ring.consistency({0.3f, 0, 0}, 0.1f), 0.5f, 1e-5f);   // twice the speed
  EXPECT_NEAR(ring.consistency({0.15f, 0, 0}, 0.1f), 0.5f, 1e-5f);  // half the speed
  EXPECT_NEAR(ring.consistency({0.0f, 0, 0}, 0.1f), -1.0f, 1e-5f);  // straight back
  EXPECT_NEAR(ring.consistency({0.1f, 0.1f, 0}, 0.1f), 0.0f, 1e-5f);
  // Without elapsed time there is no speed to compare, and the score is 0.
  EXPECT_EQ(ring.consistency({0.2f, 0, 0}, 0.0f), 0.0f);
}

TEST(PoseRingBuffer, ClearKeepsTheCapacity) {
  PoseRingBuffer ring;
  ring.setCapacity(5);
  pushAlongX(ring, 0, 5);
  ring.clear();
  EXPECT_EQ(ring.capacity(), 5u);
  Vec3f p, d, step;
  float s;
  EXPECT_FALSE(ring.latest(p, d, s));
  pushAlongX(ring, 0, 4);
  // Clearing discards the entries, so five new ones are needed again.
  EXPECT_FALSE(ring.meanStep(step));
  pushAlongX(ring, 4, 1);
  EXPECT_TRUE(ring.meanStep(step));
  ring.setCapacity(3);  // never shrinks
  EXPECT_EQ(ring.capacity(), 5u);
  PoseRingBuffer unset;  // a ring whose capacity was never set holds one entry
  pushAlongX(unset, 0, 3);
  EXPECT_EQ(unset.size(), 1u);
  ASSERT_TRUE(unset.latestPosition(p));
  expectNear(p, {0.2f, 0, 0});
}

}  // namespace
