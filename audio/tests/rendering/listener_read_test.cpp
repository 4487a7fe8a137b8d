/*
 * Exercises the path from written source blocks through listener and source pairs to the
 * listener's output block. A test connects a listener to sources, writes a block, reads it back
 * and compares samples, which works because an unfiltered pair passes the signal unchanged to the
 * left channel. Later tests add a convolution filter, then a traced room, where scene updates run
 * between or alongside the reads. The allocation tests rely on thread-local flags, an allocation
 * hook and the global operator new at the end of the file, which together count what the reading
 * thread allocates.
 */
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

#include "render_fixture.h"
#include "tracing/meshed_scene.h"

namespace rendering_test {
namespace {

// Takes the first sample of each stereo frame; the input has to hold exactly two channels per
// frame.
std::vector<float> left(const std::vector<float>& interleaved) {
  std::vector<float> channel(interleaved.size() / 2);
  for (std::size_t f = 0; f < channel.size(); ++f) channel[f] = interleaved[2 * f];
  return channel;
}

// The members are initialised in this order when the fixture is constructed, so the listener and
// source already exist when SetUp runs the first update. Tests that add another listener call
// update() again before connecting it.
struct ListenerRead : RenderFixture {
  kyxAudioListener_* listener = addListener();
  kyxAudioSource2_* source = addSource();
  std::vector<float> block = ramp(kFrames);

  void SetUp() override { update(); }
};

TEST_F(ListenerRead, EveryListenerHearsEachBlockOnce) {
  kyxAudioListener_* second = addListener();
  update();
  connect(listener, {source});
  connect(second, {source});
  write(source, block);
  EXPECT_EQ(left(read(listener)), block);
  EXPECT_EQ(left(read(second)), block);  // the first read did not take it away
  EXPECT_EQ(left(read(listener)), std::vector<float>(kFrames, 0.0f));  // read twice in one period: once
  EXPECT_EQ(state(source).frames, kFrames);  // readers leave the state as written
  EXPECT_EQ(state(source).blockCounter, 1u);
  write(source, block);
  EXPECT_EQ(left(read(listener)), block);
}

TEST_F(ListenerRead, ReadsCatchUpWithTheNewestBlockAndMissingWritesAreSilent) {
  connect(listener, {source});
  EXPECT_EQ(left(read(listener)), std::vector<float>(kFrames, 0.0f));  // nothing written yet
  // The value 9 marks the block that must be lost: with two writes before a read, only the newer
  // one is heard.
  std::vector<float> older(kFrames, 9.0f);
  write(source, older);
  write(source, block);
  EXPECT_EQ(left(read(listener)), block);
  EXPECT_EQ(left(read(listener)), std::vector<float>(kFrames, 0.0f));
}

TEST_F(ListenerRead, LongBlocksAreRenderedInStepsThatFollowEachOther) {
  // Three full steps and a remainder of 17 frames make the read cross several step borders and end
  // on a short step. As the input is a ramp, a step repeated, skipped or misplaced would show in
  // the comparison.
  const std::uint64_t frames = 3 * context.renderBlockSize() + 17;
  std::vector<float> longBlock = ramp(frames);
  connect(listener, {source});
  write(source, longBlock);
  EXPECT_EQ(left(read(listener, frames)), longBlock);
}

TEST_F(ListenerRead, SourcesOfOnePairAreSummedAndStereoWritesAveraged) {
  kyxAudioSource2_* other = addSource();
  connect(listener, {source, other});
  write(source, block);
  std::vector<float> stereo(2 * kFrames);
  for (std::uint64_t f = 0; f < kFrames; ++f) {
    stereo[2 * f] = 1.0f;
    stereo[2 * f + 1] = 3.0f;
  }
  const kyxa::AudioBlockIO stereoBlock{nullptr, stereo.data(), nullptr, other, 2, kFrames};
  ASSERT_TRUE(context.writeSource(&stereoBlock, 1));
  // Each stereo frame averages to (1 + 3) / 2 = 2, which lifts every value of the mono ramp by 2.
  std::vector<float> expected = ramp(kFrames, 3.0f);  // the ramp plus the average 2
  EXPECT_EQ(left(read(listener)), expected);
}

TEST_F(ListenerRead, AResetOrDeletedSourceNoLongerSoundsThroughItsOldPair) {
  kyxa::RenderPair& pair = connect(listener, {source});
  // Saved now because the source must not be used once it is destroyed.
  const std::int32_t slot = source->renderStateIndex;
  ASSERT_TRUE(context.destroySource(source));
  // The update pool has to finish before the next source is added, since the test counts on that
  // source getting the same slot.
  context.updatePool().waitIdle();
  kyxAudioSource2_* reused = addSource();
  ASSERT_EQ(reused->renderStateIndex, slot);  // the freed slot, with a fresh generation
  connect(listener, {reused});
  ASSERT_EQ(state(reused).pairReferences, 1u);
  write(reused, block);
  // This read meets the old pair, whose entry names the same slot but an earlier generation. It
  // drops that entry without touching the reference count of the source now living there.
  read(listener);
  EXPECT_EQ(pair.entries.size(), 0u);  // the deleted source's entry is gone
  EXPECT_EQ(state(reused).pairReferences, 1u);

  // A reset releases the pair reference at once, with no read in between. The block written
  // afterwards therefore reaches no listener.
  ASSERT_TRUE(context.resetSource(reused));
  EXPECT_EQ(state(reused).pairReferences, 0u);
  write(reused, block);
  EXPECT_EQ(left(read(listener)), std::vector<float>(kFrames, 0.0f));
}

TEST_F(ListenerRead, LeavingPairsSoundOnThenFadeOutAndAreReleased) {
  kyxa::RenderPair& pair = connect(listener, {source});
  // The countdown is in seconds: one and a half blocks, so the first block is heard at full level
  // and the fade can begin only in the second.
  pair.staleCountdown = 1.5f * float(kFrames) / context.settings().sampleRate;  // into the second block
  update();  // the scene no longer lists the pair
  write(source, block);
  EXPECT_EQ(left(read(listener)), block);  // still counting down
  const float fade = context.fadeTimes().routeOut;
  // One more than the number of whole blocks in the fade, so that a fade ending inside a block is
  // counted too.
  const auto fadeBlocks = std::uint64_t(fade * context.settings().sampleRate / float(kFrames)) + 1;
  std::vector<float> previous = block;
  for (std::uint64_t b = 0; b < fadeBlocks; ++b) {
    write(source, block);
    const std::vector<float> out = left(read(listener));
    // The same block is written each time, so its last sample can fall only because the gain does.
    EXPECT_LT(out[kFrames - 1], previous[kFrames - 1]) << b;
    previous = out;
  }
  // The reads themselves released the pair once it was silent; no update ran after the countdown
  // began.
  EXPECT_EQ(context.listenerRenderState(listener->renderStateIndex)->pairs.liveCount(), 0u);
  EXPECT_EQ(state(source).pairReferences, 0u);
  write(source, block);
  EXPECT_EQ(left(read(listener)), std::vector<float>(kFrames, 0.0f));
}

TEST_F(ListenerRead, ReadsAddIntoTheBlockAndReadWriteReplacesIt) {
  source->flags.store(source->flags.load() | 0x10);
  kyxa::RenderPair& pair = connect(listener, {source});
  // Starting from 1 and not 0 tells adding apart from replacing: frame 5 must become block[5] + 1
  // on the left, while the silent right channel keeps its 1.
  std::vector<float> out(2 * kFrames, 1.0f);
  const kyxa::AudioBlockIO readBlock{nullptr, out.data(), nullptr, listener, 2, kFrames};
  write(source, block);
  ASSERT_TRUE(context.readListener(&readBlock, 1));
  EXPECT_EQ(out[2 * 5], block[5] + 1.0f);
  EXPECT_EQ(out[2 * 5 + 1], 1.0f);

  // An ordinary read now skips the pair, so the buffer must keep its ones.
  pair.readWrite = 1;  // now heard only through the combined operation
  std::fill(out.begin(), out.end(), 1.0f);
  write(source, block);
  ASSERT_TRUE(context.readListener(&readBlock, 1));
  EXPECT_EQ(out[10], 1.0f);

  std::vector<float> wide(3 * kFrames, 1.0f);
  const kyxa::AudioBlockIO writeBlock{nullptr, block.data(), nullptr, source, 1, kFrames};
  const kyxa::AudioBlockIO wideRead{nullptr, wide.data(), nullptr, listener, 3, kFrames};
  // The combined call overwrites: the left channel equals the block without the old 1 added, and
  // the other two channels are cleared, even the third, which the listener does not have.
  ASSERT_TRUE(context.readWriteSource(writeBlock, wideRead));
  for (std::uint64_t f = 0; f < kFrames; ++f) {
    ASSERT_EQ(wide[3 * f], block[f]);
    ASSERT_EQ(wide[3 * f + 1], 0.0f);
    ASSERT_EQ(wide[3 * f + 2], 0.0f);  // beyond the listener's channels
  }
}

// A first-order ambisonic listener fills four harmonic channels of a wider block;
// the caller's further channels keep what they held.
TEST_F(ListenerRead, AnAmbisonicListenerAddsIntoItsFourChannelsOnly) {
  kyxAudioListener_* ambisonic = addAmbisonicListener();
  update();
  connect(ambisonic, {source});
  std::vector<float> out(6 * kFrames, 1.0f);
  const kyxa::AudioBlockIO readBlock{nullptr, out.data(), nullptr, ambisonic, 6, kFrames};
  write(source, block);
  ASSERT_TRUE(context.readListener(&readBlock, 1));
  bool heard = false;
  for (std::uint64_t f = 0; f < kFrames; ++f) {
    // Without this check the test would also pass if the read added nothing at all.
    heard = heard || out[6 * f] != 1.0f;
    ASSERT_EQ(out[6 * f + 4], 1.0f) << f;
    ASSERT_EQ(out[6 * f + 5], 1.0f) << f;
  }
  EXPECT_TRUE(heard);
}

TEST_F(ListenerRead, TheOutputGainRampsToItsTarget) {
  connect(listener, {source});
  state(listener).outputGain.target = 0.5f;
  const float fade = context.fadeTimes().routeOut;
  // Enough blocks to cover the whole ramp, with a partial block rounded up. The next block must
  // then be exactly 0.5 throughout, so the ramp has to land on its target and not just near it.
  const auto blocks = std::uint64_t(fade * context.settings().sampleRate / float(kFrames)) + 1;
  std::vector<float> constant(kFrames, 1.0f);
  for (std::uint64_t b = 0; b < blocks; ++b) {
    write(source, constant);
    read(listener);
  }
  write(source, constant);
  EXPECT_EQ(left(read(listener)), std::vector<float>(kFrames, 0.5f));
}

// Counts the engine's allocations made on a thread that plays the audio thread while
// a source and listener exchange blocks; the update and worker pools' threads never
// play it.
std::atomic<int> allocations{0};
// The hook is shared by all threads, so the flag is per thread: only the thread that set it is
// counted, and allocations elsewhere still go through.
thread_local bool audioThread = false;
void* countingAllocate(std::uint64_t bytes) {
  if (audioThread) ++allocations;
  return std::malloc(bytes);
}
// Global operator new calls on a thread that counts them (the test executable's
// replacement below).
std::atomic<int> newCalls{0};
// Initialised with a constant, as the counter is, so operator new can read it even during static
// initialisation.
thread_local bool countingNew = false;

TEST_F(ListenerRead, ReadsAllocateNothingOnceWarm) {
  // Eight pairs with a shared and a new source each give the reads more to mix. The three warm-up
  // rounds let buffers that grow on first use reach their size before counting starts.
  for (int i = 0; i < 8; ++i) connect(listener, {source, addSource()});
  for (int warm = 0; warm < 3; ++warm) {
    write(source, block);
    read(listener);
  }
  // Allocated before the hook goes in, so the loop below reuses the same memory throughout.
  std::vector<float> out(2 * kFrames);
  const kyxa::AudioBlockIO readBlock{nullptr, out.data(), nullptr, listener, 2, kFrames};
  const kyxa::AudioBlockIO writeBlock{nullptr, block.data(), nullptr, source, 1, kFrames};
  const kyxa::AllocateHook saved = kyxa::allocate;
  kyxa::allocate = countingAllocate;
  audioThread = true;
  for (int b = 0; b < 16; ++b) {
    context.writeSource(&writeBlock, 1);
    context.readListener(&readBlock, 1);
  }
  audioThread = false;
  kyxa::allocate = saved;
  EXPECT_EQ(allocations.load(), 0);
}

TEST_F(ListenerRead, TheFirstUpdateGivesTheListenerAnInstanceThatConvolvesItsPairs) {
  kyxa::ListenerRenderState& listenerState = state(listener);
  ASSERT_GE(listenerState.convolutionInstance, 0);
  EXPECT_GT(listenerState.latencyA, 0.0f);
  kyxa::Convolution& convolution = context.convolution();
  const auto instance = std::uint64_t(listenerState.convolutionInstance);
  kyxa::RenderPair& pair = connect(listener, {source});
  // The pair stores the filter's index within the listener's instance; from here on its sound goes
  // through that filter.
  pair.mainFilter = std::int64_t(convolution.addFilter(instance, {}));
  constexpr std::uint64_t kTap = 10;
  kyxa::SampleBuffer response;
  ASSERT_TRUE(response.resize(1, 64));
  response.zero();
  response.channel(0)[kTap] = 0.5f;
  // This local hides the fixture's update() for the rest of the test. The filter is reserved with
  // the length of the response before the response is loaded.
  kyxa::Convolution::FilterUpdate update;
  update.sourceLength = response.frames();
  ASSERT_TRUE(convolution.reserveFilter(instance, std::uint64_t(pair.mainFilter), update));
  ASSERT_TRUE(convolution.updateFilter(instance, std::uint64_t(pair.mainFilter), response, {}));

  // latencyA is in seconds and covers two first blocks, so half of it times the sample rate is one
  // block; adding 0.5 rounds to the nearest frame.
  const auto firstBlock = std::uint64_t(listenerState.latencyA * context.settings().sampleRate / 2.0f + 0.5f);
  std::vector<float> heard;
  std::vector<float> impulse(kFrames, 0.0f);
  impulse[0] = 1.0f;
  for (int b = 0; b < 8; ++b) {
    write(source, impulse);
    // Only the first block carries the impulse; the seven after it are silent and push the
    // response out.
    impulse[0] = 0.0f;
    const std::vector<float> out = left(read(listener));
    heard.insert(heard.end(), out.begin(), out.end());
  }
  // A response with a single tap of 0.5 at frame 10 has to appear as one sample of 0.5, three
  // first blocks and 10 frames after the impulse. Everything before it must be silent.
  const std::uint64_t delay = 3 * firstBlock + kTap;
  ASSERT_LT(delay, heard.size());
  EXPECT_NEAR(heard[delay], 0.5f, 1e-4f);
  for (std::uint64_t f = 0; f < delay; ++f) ASSERT_NEAR(heard[f], 0.0f, 1e-5f) << f;
}

// A traced box room heard by a first-order listener: once warm, the reads of the
// audio thread allocate nothing while asynchronous scene updates trace, publish and
// load new responses (their own allocations are theirs).
struct TracedReads : ::testing::Test, kyxa::testing::MeshedScene {
  TracedReads() {
    replaceListener({0x3F, {7, 4}});
    context.currentParameters().flags &= ~0x8u;  // the fine responses whatever the load
    const float lo[3] = {0, 0, 0}, hi[3] = {10, 7, 3};
    // As in any constructor, only the non-fatal EXPECT form can be used here.
    EXPECT_NE(addMesh(shoebox(lo, hi), 0.3f, false), nullptr);
    place(listener->transform, {3.5f, 3.0f, 1.4f});
    source = addSource({6.5f, 3.0f, 1.6f});
    source->flags |= 0x40u;
  }
  // One block of the source into the listener, as the audio thread does.
  double exchange() {
    const kyxa::AudioBlockIO in{nullptr, block.data(), nullptr, source, 1, kFrames};
    const kyxa::AudioBlockIO out{nullptr, heard.data(), nullptr, listener, 4, kFrames};
    // Reads add into the block, so it is cleared first; otherwise the energy would include earlier
    // blocks.
    std::fill(heard.begin(), heard.end(), 0.0f);
    // EXPECT again, as the fatal form cannot be used in a function that returns a value.
    EXPECT_TRUE(context.writeSource(&in, 1));
    EXPECT_TRUE(context.readListener(&out, 1));
    double energy = 0.0;
    for (float v : heard) energy += double(v) * v;
    return energy;
  }

  kyxAudioSource2_* source = nullptr;
  std::vector<float> block = ramp(kFrames, -128.0f), heard = std::vector<float>(4 * kFrames);
};

TEST_F(TracedReads, ReadsAllocateNothingWhileAsynchronousUpdatesRun) {
  // Six updates with reads in between bring the pair, its filters and the buffers to their working
  // size before counting starts.
  for (int u = 0; u < 6; ++u) {
    ASSERT_TRUE(context.updateScene(0.05, scene));
    for (int b = 0; b < 8; ++b) exchange();
  }
  const kyxa::AllocateHook saved = kyxa::allocate;
  allocations = 0;
  kyxa::allocate = countingAllocate;
  double energy = 0.0;
  for (int u = 0; u < 12; ++u) {
    ASSERT_TRUE(context.updateSceneAsync(0.05, scene));
    for (int b = 0; b < 8; ++b) {
      // The flag is set only around the exchange, because this same thread also starts the update,
      // whose allocations are allowed.
      audioThread = true;
      energy += exchange();
      audioThread = false;
    }
  }
  // The last asynchronous update has to end before the hook is put back, so that no worker calls
  // through the pointer while it changes.
  context.finishSceneUpdate(scene);
  kyxa::allocate = saved;
  EXPECT_EQ(allocations.load(), 0);
  // Rules out a pass in which the reads allocated nothing because they had nothing to play.
  EXPECT_GT(energy, 0.0);
}

TEST_F(TracedReads, ReadsAllocateNothingWhenPairsAppearAndGoStale) {
  for (int u = 0; u < 6; ++u) {
    ASSERT_TRUE(context.updateScene(0.05, scene));
    for (int b = 0; b < 8; ++b) exchange();
  }
  const kyxa::AllocateHook saved = kyxa::allocate;
  allocations = 0;
  newCalls = 0;
  kyxa::allocate = countingAllocate;
  // Runs whole updates with 40 exchanges after each and counts both hook allocations and operator
  // new, but only inside the exchange. Its two buffers are members sized in advance, so the
  // exchange itself adds no calls.
  const auto readFor = [&](int updates) {
    for (int u = 0; u < updates; ++u) {
      ASSERT_TRUE(context.updateScene(0.05, scene));
      for (int b = 0; b < 40; ++b) {
        audioThread = countingNew = true;
        exchange();
        audioThread = countingNew = false;
      }
    }
  };
  kyxAudioSource2_* second = addSource({2.0f, 5.0f, 1.2f});
  readFor(3);  // a second pair appears
  const std::uint32_t pairs = context.listenerRenderState(listener->renderStateIndex)->pairs.liveCount();
  EXPECT_GE(pairs, 2u);
  // Only the scene's list loses the source; the source itself is not destroyed, so its pair has to
  // leave through the countdown and fade. The 16 updates give it 640 blocks to do so.
  scene->sources.erase(std::find(scene->sources.begin(), scene->sources.end(), second));
  readFor(16);  // its pair goes stale, fades out and is released by the reads
  kyxa::allocate = saved;
  EXPECT_LT(context.listenerRenderState(listener->renderStateIndex)->pairs.liveCount(), pairs);
  EXPECT_EQ(allocations.load(), 0);
  EXPECT_EQ(newCalls.load(), 0);
}

}  // namespace
}  // namespace rendering_test

// The replacement pairs malloc with free itself, which the compiler cannot see. Every
// plain and nothrow form is replaced, so that none is left to a sanitizer's own.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
  // The plain and array forms all end up here, so one allocation is counted once whichever form
  // was used.
  if (rendering_test::countingNew) ++rendering_test::newCalls;
  // malloc(0) may return null, which callers of operator new would take for a failure, so zero
  // bytes become one.
  return std::malloc(bytes ? bytes : 1);
}
// Adds the one thing that sets the plain form apart: it throws std::bad_alloc where the nothrow
// form returns null.
void* operator new(std::size_t bytes) {
  if (void* block = operator new(bytes, std::nothrow)) return block;
  throw std::bad_alloc();
}
void* operator new[](std::size_t bytes) { return operator new(bytes); }
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept { return operator new(bytes, std::nothrow); }
// Every replaced operator new takes its memory from malloc, so all delete forms can share free,
// which accepts null and needs no size.
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
