/*
 * Checks which scene updates run in full and which stay light, and how callers wait for the
 * asynchronous step. The tests read the scene's counters after each call: updateCount numbers the
 * updates and lastFullUpdate keeps the number of the latest full one. To catch a step in the
 * middle, they hold the geometry lock or block the update pool, and then release it. The last two
 * tests cover pools that were never started or are being stopped.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "geometric/geometric_audio_context.h"
#include "pool_blocker.h"

namespace {

using kyxa::GeometricAudioContext;

constexpr std::int32_t kProperty7 = 7;

struct UpdateFixture : ::testing::Test {
  GeometricAudioContext context{nullptr};
  kyxAudioScene_* scene = context.createScene(nullptr);
  // A reference, so each read sees the live counters. Most tests let the step finish before they
  // compare them.
  const kyxa::SceneUpdateState& state = scene->update;

  // The asynchronous step waits for the geometry lock, so holding it keeps an update in flight.
  void holdUpdates() { context.geometryLock().lock(); }
  // Has to come before joining a thread that waits for the held update, or that join would never
  // return.
  void releaseUpdates() { context.geometryLock().unlock(); }
};

TEST_F(UpdateFixture, AsynchronousUpdatesSoonAfterAFullOneAreLight) {
  struct Step {
    double elapsed;
    std::uint32_t lastFull;
  };
  // The minimum interval is 0.03 s; the first update is always full.
  const Step steps[] = {{0.01, 1}, {0.01, 1}, {0.015, 1}, {0.01, 4}, {0.05, 5}};
  std::uint32_t count = 0;
  for (const Step& step : steps) {
    ASSERT_TRUE(context.updateSceneAsync(step.elapsed, scene));
    context.finishSceneUpdate(scene);
    EXPECT_EQ(state.updateCount, ++count);
    EXPECT_EQ(state.lastFullUpdate, step.lastFull) << count;
  }
  // Zero because the last of the steps was full.
  EXPECT_EQ(state.accumulated, 0.0f);
  EXPECT_EQ(state.inFlight.load(), 0u);
}

TEST_F(UpdateFixture, UpdatesInFlightMakeLaterOnesLightOrWaiting) {
  ASSERT_TRUE(context.updateSceneAsync(0.0, scene));
  context.finishSceneUpdate(scene);
  holdUpdates();
  ASSERT_TRUE(context.updateSceneAsync(1.0, scene));  // full: its step waits for the lock
  EXPECT_EQ(state.lastFullUpdate, 2u);
  EXPECT_EQ(state.inFlight.load(), 1u);
  // One second is far beyond the minimum interval, so it is the step in flight that makes this
  // update light.
  ASSERT_TRUE(context.updateSceneAsync(1.0, scene));  // in flight: light, and it does not wait
  EXPECT_EQ(state.lastFullUpdate, 2u);
  EXPECT_EQ(state.updateCount, 3u);

  std::atomic<bool> done{false};
  std::thread host([&] {
    context.updateScene(0.5, scene);  // waits for the step in flight, then runs both steps
    done = true;
  });
  // Gives the thread time to reach its wait. If it starts late, done is still false, so a slow
  // machine cannot make the check below fail.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(done.load());
  releaseUpdates();
  host.join();
  EXPECT_EQ(state.lastFullUpdate, 4u);
  EXPECT_EQ(state.inFlight.load(), 0u);
}

TEST_F(UpdateFixture, PropertiesApplyAtTheNextFullUpdate) {
  ASSERT_TRUE(context.updateSceneAsync(0.0, scene));
  context.finishSceneUpdate(scene);
  ASSERT_TRUE(context.setPropertyf(kProperty7, 123.0f));
  ASSERT_TRUE(context.updateSceneAsync(0.01, scene));  // light
  // The new value is stored but not yet applied; 500 is the value from before.
  EXPECT_EQ(context.appliedParameters().count7, 500u);
  ASSERT_TRUE(context.updateScene(0.0, scene));  // a synchronous update is always full
  // Full although no time has passed, so the pending property takes effect here.
  EXPECT_EQ(context.appliedParameters().count7, 123u);
}

TEST_F(UpdateFixture, NullUpdatesEverySceneAndForeignScenesFail) {
  kyxAudioScene_* second = context.createScene(nullptr);
  ASSERT_TRUE(context.updateScene(0.0, nullptr));
  EXPECT_EQ(state.updateCount, 1u);
  EXPECT_EQ(second->update.updateCount, 1u);
  GeometricAudioContext other(nullptr);
  EXPECT_FALSE(other.updateScene(0.0, scene));
  EXPECT_FALSE(other.updateSceneAsync(0.0, scene));
  // The refused calls must not count as updates of the scene.
  EXPECT_EQ(state.updateCount, 1u);

  holdUpdates();
  ASSERT_TRUE(context.updateSceneAsync(1.0, scene));
  // Waiting depends on the scene's own state, so a context that does not own the scene can wait
  // too. The lock is still held when this thread is created and is released only afterwards.
  std::thread finisher([&] { other.finishSceneUpdate(scene); });  // waits on this context's update
  releaseUpdates();
  finisher.join();
  EXPECT_EQ(state.inFlight.load(), 0u);
  context.finishSceneUpdate(nullptr);
}

TEST(SceneUpdate, StoppedPoolsRunTheAsynchronousStepInline) {
  kyxAudioContextConfiguration configuration{};
  configuration.flags = KYX_AUDIO_CONTEXT_DEFAULT_FLAGS | KYX_AUDIO_CONTEXT_DEFER_POOLS;
  GeometricAudioContext context(&configuration);
  kyxAudioScene_* scene = context.createScene(nullptr);
  ASSERT_TRUE(context.updateSceneAsync(0.0, scene));
  // Zero without a call to finishSceneUpdate, since the step already ran inside updateSceneAsync.
  EXPECT_EQ(scene->update.inFlight.load(), 0u);
  ASSERT_TRUE(context.updateScene(0.0, scene));  // does not wait for ever
  EXPECT_EQ(scene->update.lastFullUpdate, 2u);
  EXPECT_TRUE(context.destroyScene(scene));
}

TEST(SceneUpdate, AStepThatDeinitializeDropsIsNoLongerInFlight) {
  GeometricAudioContext context(nullptr);
  kyxAudioScene_* scene = context.createScene(nullptr);
  kyxa::oracle::PoolBlocker blocker;
  // Has to come before the update, so that its step stays in the queue and has not begun when the
  // pool is stopped.
  blocker.holdPool(context.updatePool());
  ASSERT_TRUE(context.updateSceneAsync(0.0, scene));  // queued behind the blocker
  // Runs on its own thread so that this one can release the blocker while the shutdown is under
  // way.
  std::thread stopper([&] { context.deinitialize(); });
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  blocker.release = true;
  stopper.join();
  EXPECT_EQ(scene->update.inFlight.load(), 0u);
  ASSERT_TRUE(context.updateSceneAsync(1.0, scene));  // full again, run inline
  // The dropped step still counted as update 1, so this one is number 2.
  EXPECT_EQ(scene->update.lastFullUpdate, 2u);
  EXPECT_TRUE(context.destroyScene(scene));
}

}  // namespace
