/*
 * Checks that debug lines reach the host callback at once and are drawn again on each update until
 * their lifetime runs out. The callback registration and the line list are shared by all tests in
 * the process, so the fixture registers its recorder before each test and clears both afterwards.
 */
#include "animation/debug/debug_draw_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

using ::testing::ElementsAre;

// Records the value of every line the host is asked to draw.
struct HostLines {
  static void draw(const float*, const float* end, const float*, const animation::debug::DebugLineContext* context) {
    // The callback is a plain function pointer without an object, so the recorder's address
    // travels in hostContext, where SetUp put it.
    auto* self = static_cast<HostLines*>(context->hostContext);
    self->values.push_back(context->lineId);
    self->lastEndX = end[0];
  }
  std::vector<std::int32_t> values;
  float lastEndX = 0.0f;
};

class DebugDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    const animation::debug::DebugDrawCallbackInfo info{&host, &HostLines::draw, nullptr};
    animation::debug::setDebugDrawCallbackInfo(&info);
  }
  void TearDown() override {
    // The callback goes first, so that emptying the list no longer draws into host. The limit of
    // 100 rounds keeps a line that never expires from hanging the run.
    animation::debug::setDebugDrawCallbackInfo(nullptr);
    for (int i = 0; i < 100 && debug::getDebugDrawList().size() > 0; ++i) debug::getDebugDrawList().update(1.0f);
  }
  void draw(std::int32_t value, float lifetime) { debug::drawDebugLine(value, kStart, kEnd, kColour, lifetime); }

  static constexpr float kStart[3] = {0, 0, 0};
  static constexpr float kEnd[3] = {4, 5, 6};
  static constexpr float kColour[4] = {1, 0, 0, 1};
  HostLines host;
};

TEST_F(DebugDrawing, TimedLinesAreRedrawnUntilTheirLifetimeDropsBelowZero) {
  draw(7, 0.5f);
  EXPECT_THAT(host.values, ElementsAre(7));
  EXPECT_EQ(host.lastEndX, 4.0f);
  // 0.3, 0.1 and -0.1 seconds left: the last update draws it once more, then drops it.
  for (int frame = 0; frame < 4; ++frame) debug::getDebugDrawList().update(0.2f);
  EXPECT_THAT(host.values, ElementsAre(7, 7, 7, 7));
  EXPECT_EQ(debug::getDebugDrawList().size(), 0u);
}

TEST_F(DebugDrawing, LineWithoutLifetimeIsDrawnOnce) {
  draw(3, 0.0f);
  debug::getDebugDrawList().update(0.2f);
  EXPECT_THAT(host.values, ElementsAre(3));
}

TEST_F(DebugDrawing, WithoutCallbackLinesAreStillKeptAndAged) {
  animation::debug::setDebugDrawCallbackInfo(nullptr);
  draw(1, 0.3f);
  EXPECT_EQ(debug::getDebugDrawList().size(), 1u);
  // Calling SetUp again restores the callback. The line was not recorded when submitted, so both
  // entries come from updates, with 0.1 and then -0.1 seconds left.
  SetUp();
  debug::getDebugDrawList().update(0.2f);
  debug::getDebugDrawList().update(0.2f);
  EXPECT_THAT(host.values, ElementsAre(1, 1));
  EXPECT_EQ(debug::getDebugDrawList().size(), 0u);
}

TEST_F(DebugDrawing, UpdateAlsoAgesTheAnimationCoreQueue) {
  // This line enters through the animation namespace and its own queue, yet the same update call
  // redraws it: 0.1 - 0.2 is below zero, so it is drawn a second time and dropped.
  animation::debug::drawLine(9, kStart, kEnd, kColour, 0.1f);
  debug::getDebugDrawList().update(0.2f);
  EXPECT_THAT(host.values, ElementsAre(9, 9));
  EXPECT_EQ(animation::debug::getDebugDrawQueue().size(), 0u);
}

}  // namespace
