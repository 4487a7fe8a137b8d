/*
 * Exercises the per-source and per-listener records that a context keeps in numbered slots for
 * rendering. Creating a source or listener assigns a slot index; destroying one queues a deleter
 * on the update pool, so the tests wait for that pool to go idle before they look the slot up
 * again. Render pairs live inside the listener's record and count as references on the source's
 * record. The worker tests follow the thread count from the parameters to the scratch records and
 * the worker pool. The last test checks the arithmetic of a gain ramp without a context.
 */
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "render_fixture.h"

namespace rendering_test {
namespace {

using RenderStates = RenderFixture;

// Slots are reused, so an index held from before the deletion would also find the new source's
// record. The generation tells the two apart, which is why it must differ after reuse and must not
// be 0.
TEST_F(RenderStates, EveryCreatedSourceStateTakesAFreshGeneration) {
  kyxAudioSource2_* first = addSource();
  const std::int32_t slot = first->renderStateIndex;
  const std::uint32_t generation = state(first).generation;
  EXPECT_NE(generation, 0u);
  ASSERT_TRUE(context.destroySource(first));
  // The record is freed on the pool, not in destroySource. Without this wait the lookup could
  // still find it, and the second source could be given another slot.
  context.updatePool().waitIdle();
  EXPECT_EQ(context.sourceRenderState(slot), nullptr);
  kyxAudioSource2_* second = addSource();
  ASSERT_EQ(second->renderStateIndex, slot);
  EXPECT_NE(state(second).generation, generation);
  EXPECT_NE(state(second).generation, 0u);
  EXPECT_EQ(state(second).blockCounter, 0u);
}

TEST_F(RenderStates, ListenerStatesAreReusedWithTheirRecord) {
  kyxAudioListener_* listener = addListener();
  const std::int32_t index = listener->renderStateIndex;
  kyxa::ListenerRenderState* record = &state(listener);
  EXPECT_EQ(record->firstUpdate, 1u);
  EXPECT_EQ(record->order, context.settings().shOrder);
  update();
  // Gives the record a live pair, so that the count of 0 after reuse shows a reset and not a list
  // that was empty all along.
  connect(listener, {addSource()});
  // Takes the listener out of the scene first, so that the scene no longer names it once it is
  // destroyed.
  scene->listeners.clear();
  ASSERT_TRUE(context.destroyListener(listener));
  context.updatePool().waitIdle();
  EXPECT_EQ(context.listenerRenderState(index), nullptr);
  kyxAudioListener_* again = addListener();
  EXPECT_EQ(again->renderStateIndex, index);
  EXPECT_EQ(&state(again), record);
  EXPECT_EQ(record->pairs.liveCount(), 0u);
  EXPECT_EQ(record->firstUpdate, 1u);
}

// A deleter queued while a listener read holds the render lock frees its state only
// once the read has left the lock.
TEST_F(RenderStates, DeletersWaitForTheRenderLock) {
  kyxAudioSource2_* source = addSource();
  kyxAudioListener_* listener = addListener();
  // The indices are copied out now because the source and listener objects may not be read after
  // they are destroyed.
  const std::int32_t sourceIndex = source->renderStateIndex, listenerIndex = listener->renderStateIndex;
  scene->listeners.clear();
  context.renderLock().lock();
  ASSERT_TRUE(context.destroySource(source));
  ASSERT_TRUE(context.destroyListener(listener));
  // Gives the queued deleters time to run up against the lock. A deleter that ignored it would
  // have freed its state by now, while a slow pool leaves the states in place and cannot fail the
  // checks.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_NE(context.sourceRenderState(sourceIndex), nullptr);
  EXPECT_NE(context.listenerRenderState(listenerIndex), nullptr);
  // Must come before waitIdle: the deleters wait for this lock, so waiting for them while holding
  // it would never end.
  context.renderLock().unlock();
  context.updatePool().waitIdle();
  EXPECT_EQ(context.sourceRenderState(sourceIndex), nullptr);
  EXPECT_EQ(context.listenerRenderState(listenerIndex), nullptr);
}

TEST_F(RenderStates, NewPairsStartOnTheRoutesOfTheirMode) {
  struct Case {
    std::uint32_t mode;
    float parametric, convolution, direct;
  };
  // Mode 0 counts as parametric. The direct flag adds a route to convolution and replaces none:
  // the last case starts with convolution and direct both at 1.
  const Case cases[] = {{0, 1, 0, 0}, {kyxa::kModeConvolution, 0, 1, 0}, {kyxa::kModeParametric, 1, 0, 0},
                        {kyxa::kModeConvolution | kyxa::kModeDirectConvolution, 0, 1, 1}};
  kyxa::ListenerRenderState& listener = state(addListener());
  for (const Case& c : cases) {
    const std::uint32_t index = context.createRenderPair(listener, c.mode);
    const kyxa::RenderPair& pair = *listener.pairs.slot(index);
    EXPECT_EQ(pair.slotIndex, index);
    EXPECT_EQ(pair.mode, c.mode);
    EXPECT_EQ(pair.previousMode, c.mode);
    // The gains are checked as current values, so a new pair starts at full level on its routes
    // and does not fade in.
    EXPECT_EQ(pair.parametricGain.current, c.parametric) << c.mode;
    EXPECT_EQ(pair.convolutionGain.current, c.convolution) << c.mode;
    EXPECT_EQ(pair.directGain.current, c.direct) << c.mode;
    EXPECT_EQ(pair.mixChannels, 1u);
    EXPECT_EQ(pair.filterLength, 1u);
    EXPECT_EQ(pair.freshPair, 1u);
    EXPECT_EQ(pair.reverbLinkPending, 1u);
  }
}

TEST_F(RenderStates, ReleasingAPairRemovesItsFiltersAndReferences) {
  kyxAudioListener_* listener = addListener();
  kyxAudioSource2_* source = addSource();
  kyxa::ListenerRenderState& listenerState = state(listener);
  kyxa::Convolution& convolution = context.convolution();
  const std::uint64_t instance = convolution.createInstance({context.settings().sampleRate, 0.01f, 0.025f});
  ASSERT_NE(instance, kyxa::Convolution::kNone);
  listenerState.convolutionInstance = std::int64_t(instance);
  kyxa::RenderPair& pair = connect(listener, {source});
  pair.mainFilter = std::int64_t(convolution.addFilter(instance, {}));
  // The handle is copied before the release, since the pair that holds it is gone afterwards and
  // the last check still needs it.
  const std::uint64_t filter = std::uint64_t(pair.mainFilter);
  ASSERT_EQ(state(source).pairReferences, 1u);
  context.releaseRenderPair(pair.slotIndex, listenerState);
  EXPECT_EQ(state(source).pairReferences, 0u);
  EXPECT_EQ(listenerState.pairs.liveCount(), 0u);
  EXPECT_FALSE(convolution.removeFilter(instance, filter));  // already removed
}

// Scratch records follow the configured workers up but are never dropped; with fixed
// seeds (flag bit 9) they keep the generator's initial words, else the clock seeds them.
TEST_F(RenderStates, WorkerScratchGrowsWithTheWorkersAndKeepsItsFixedSeedsWhenAsked) {
  const kyxa::Random initial{0x40b3178eull, 0x66b482dc7b995ull};
  kyxa::PairSynthesisData& synthesis = context.pairSynthesis();
  // Set before the first record is made, because a record gets its seeds on creation and keeps
  // them through later calls.
  context.appliedParameters().flags |= 1u << 9;
  context.appliedParameters().tracingThreadCount = 0;  // counts as one
  context.prepareWorkerScratch();
  ASSERT_EQ(synthesis.scratchCount(), 1u);
  context.appliedParameters().tracingThreadCount = 3;
  context.prepareWorkerScratch();
  ASSERT_EQ(synthesis.scratchCount(), 3u);
  EXPECT_EQ(context.workerPool().getThreadCount(), 3u);
  for (std::uint64_t i = 0; i < 3; ++i) {
    EXPECT_EQ(synthesis.scratch(i).random.first(), initial.first()) << i;
    EXPECT_EQ(synthesis.scratch(i).random.second(), initial.second()) << i;
  }
  // Cleared before growing from 3 to 4 records, so only record 3 is made without the flag; records
  // 0 to 2 already have their seeds.
  context.appliedParameters().flags &= ~(1u << 9);
  context.appliedParameters().tracingThreadCount = 4;
  context.prepareWorkerScratch();
  ASSERT_EQ(synthesis.scratchCount(), 4u);
  EXPECT_NE(synthesis.scratch(3).random.first(), initial.first());  // seeded from the clock
  EXPECT_EQ(synthesis.scratch(0).random.first(), initial.first());  // the others keep theirs
  context.appliedParameters().tracingThreadCount = 1;
  context.prepareWorkerScratch();
  EXPECT_EQ(synthesis.scratchCount(), 4u);
}

// The caller's side of a full update (on the flat interface, the audio thread) neither
// grows the worker scratch nor resizes the worker pool after a change of the worker
// count: the update stage does, here held behind a job on the update pool.
TEST_F(RenderStates, WorkersFollowTheirCountInTheUpdateStageOnly) {
  // A job that occupies the update pool until the test opens it. The mutex guards both flags:
  // started tells the test that the job is running, open lets it return.
  struct Gate : kyxa::ThreadPool::Job {
    std::mutex mutex;
    std::condition_variable changed;
    bool started = false, open = false;
    void run() override {
      std::unique_lock lock(mutex);
      started = true;
      changed.notify_all();
      // The wait gives up the mutex, so the test can take it to set open; the predicate keeps a
      // spurious wakeup from ending the job early.
      changed.wait(lock, [&] { return open; });
    }
  } gate;
  addListener();
  scene->sources.push_back(addSource());
  kyxa::PairSynthesisData& synthesis = context.pairSynthesis();
  // The first update runs to its end to set a baseline of 2 threads and 2 records, against which
  // the change to 3 can be seen.
  context.currentParameters().tracingThreadCount = 2;
  ASSERT_TRUE(context.updateSceneAsync(1.0, scene));
  context.finishSceneUpdate(scene);
  ASSERT_EQ(context.workerPool().getThreadCount(), 2u);
  const std::uint64_t records = synthesis.scratchCount();
  ASSERT_EQ(records, 2u);

  context.currentParameters().tracingThreadCount = 3;
  kyxa::JobGroup held;
  // The group is set before the job is queued, so that the wait on it below covers this job.
  gate.group = &held;
  context.updatePool().addJob(&gate);
  {
    std::unique_lock lock(gate.mutex);
    gate.changed.wait(lock, [&] { return gate.started; });
  }
  ASSERT_TRUE(context.updateSceneAsync(1.0, scene));  // a full update, its stage queued behind the gate
  // The asynchronous call has returned but its stage cannot run yet, so any change from 2 seen
  // here would have been made on the caller's side.
  EXPECT_EQ(context.workerPool().getThreadCount(), 2u);
  EXPECT_EQ(synthesis.scratchCount(), records);
  {
    std::lock_guard lock(gate.mutex);
    gate.open = true;
  }
  gate.changed.notify_all();
  held.wait();
  context.finishSceneUpdate(scene);
  EXPECT_EQ(context.workerPool().getThreadCount(), 3u);
  EXPECT_EQ(synthesis.scratchCount(), 3u);
}

TEST(GainRamp, StepsMoveLinearlyAndEndOnTheTarget) {
  // A step of 0.1 is a quarter of the 0.4 left, so the gain goes from 0 to 0.25 with 0.3 left; the
  // next step adds the same 0.25.
  kyxa::GainRamp gain{0.0f, 1.0f, 0.4f};
  EXPECT_FLOAT_EQ(gain.advance(0.1f), 0.25f);
  EXPECT_FLOAT_EQ(gain.remaining, 0.3f);
  EXPECT_FLOAT_EQ(gain.advance(0.1f), 0.5f);
  // Only 0.2 is left, so a step of 1.0 overshoots the ramp; it must land exactly on the target
  // with nothing remaining, hence the exact comparisons.
  EXPECT_EQ(gain.advance(1.0f), 1.0f);
  EXPECT_EQ(gain.remaining, 0.0f);
  kyxa::GainRamp jump{0.0f, 1.0f, 0.0f};
  EXPECT_EQ(jump.advance(0.1f), 1.0f);  // no time given: at once
  // Starts with no time left although current and target differ; the fade then sets the remaining
  // time to its second argument, 0.7.
  kyxa::GainRamp due{1.0f, 0.0f, 0.0f};
  due.startFade(0.2f, 0.7f);
  EXPECT_EQ(due.remaining, 0.7f);
}

}  // namespace
}  // namespace rendering_test
