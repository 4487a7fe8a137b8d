/*
 * Checks a GeometricAudioContext from construction to destruction: its defaults, the rules for
 * setting properties, flags and sample rate, and the life of its thread pools. Without a
 * configuration the constructor starts the pools; with the deferring flag they wait for
 * initialize. Settings live in a current block that sets change at once and an applied block that
 * keeps its old values until a full update, so several tests read both.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

#include "geometric/geometric_audio_context.h"

namespace {

using kyxa::GeometricAudioContext;

kyxAudioContextConfiguration deferredConfiguration() {
  kyxAudioContextConfiguration configuration{};
  configuration.flags = KYX_AUDIO_CONTEXT_DEFAULT_FLAGS | KYX_AUDIO_CONTEXT_DEFER_POOLS;
  configuration.sampleRate = 48000;
  for (int i = 0; i < 3; ++i) configuration.axes[i][i] = 1.0f;
  // The third axis is reversed and the rate differs from the default 44100, so a test can tell
  // these values from the defaults.
  configuration.axes[2][2] = -1.0f;
  return configuration;
}

TEST(GeometricContext, WithoutConfigurationKeepsTheDefaultsAndStartsItsPools) {
  GeometricAudioContext context(nullptr);
  ASSERT_TRUE(context.constructed());
  kyxAudioContextFlags flags = 0;
  context.getFlags(&flags);
  EXPECT_EQ(flags, 0x0D7859FFu);
  EXPECT_EQ(context.appliedParameters().flags, 0x0D7859FFu);
  EXPECT_EQ(context.settings().sampleRate, 44100.0f);
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) EXPECT_EQ(context.settings().axes[row][column], row == column);
  EXPECT_EQ(context.settings().largerOrder, 3u);
  EXPECT_EQ(context.settings().hierarchyRebuildInterval(), 1.0f);
  EXPECT_TRUE(context.poolsStarted());
  EXPECT_EQ(context.updatePool().getThreadCount(), 1u);
  EXPECT_EQ(context.workerPool().getThreadCount(), 0u);  // until the tracer prepares its threads
  EXPECT_EQ(context.meshPreprocessor().pool().getThreadCount(), 0u);
  // The rate-dependent data: the synthesis spectra of the render step (2 x 512).
  const kyxa::BandFilterSpectra& spectra = context.pairSynthesis().spectra();
  EXPECT_NE(spectra.filters, nullptr);
  EXPECT_EQ(spectra.sampleRate, 44100.0f);
  EXPECT_EQ(spectra.length, 1024u);
  EXPECT_EQ(context.pairSynthesis().bands().count(), 4);
  EXPECT_EQ(context.noise().bandCount, 4u);
  EXPECT_EQ(context.noise().elementCount, 1024u);
  // Exact constants: a fresh context must start its two random generators in the same state each
  // time.
  EXPECT_EQ(context.firstRandom().first(), 0x40B3178Eu);
  EXPECT_EQ(context.secondRandom().second(), 0x00066B482DC7B995u);
  // Ids start at 1 and each call uses one up, so the order of these two lines matters.
  EXPECT_EQ(context.nextSourceId(), 1);
  EXPECT_EQ(context.nextSourceId(), 2);
}

TEST(GeometricContext, FrequencyBandsAreFourLogarithmicBands) {
  GeometricAudioContext context(nullptr);
  const auto& bands = context.settings().bands;
  ASSERT_EQ(bands.size(), 4u);
  // Each centre is about 4.4 times the one before, and an inner edge is the geometric mean of its
  // neighbours: sqrt(83.9 x 369.3) = 176.0. The last edge does not follow this; it is 20000.
  constexpr float kCentres[] = {83.9f, 369.3f, 1624.9f, 7150.5f};
  constexpr float kEdges[] = {176.0f, 774.6f, 3408.7f, 20000.0f};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(bands[i].centre, kCentres[i], 0.1f);
    EXPECT_NEAR(bands[i].upperEdge, kEdges[i], 0.1f);
  }
  float centres[4] = {};
  // Room for 3 of the 4 centres is refused outright, as is a null buffer.
  EXPECT_FALSE(context.getFrequencyBandCenters(centres, 3));
  EXPECT_FALSE(context.getFrequencyBandCenters(nullptr, 4));
  ASSERT_TRUE(context.getFrequencyBandCenters(centres, 4));
  EXPECT_EQ(centres[3], bands[3].centre);
}

TEST(GeometricContext, DeferredPoolsStartWithInitialize) {
  const kyxAudioContextConfiguration configuration = deferredConfiguration();
  GeometricAudioContext context(&configuration);
  EXPECT_EQ(context.settings().sampleRate, 48000.0f);
  EXPECT_EQ(context.settings().axes[2][2], -1.0f);
  EXPECT_FALSE(context.poolsStarted());
  EXPECT_EQ(context.updatePool().getThreadCount(), 0u);
  EXPECT_TRUE(context.initialize());
  EXPECT_TRUE(context.poolsStarted());
  EXPECT_EQ(context.updatePool().getThreadCount(), 1u);
  EXPECT_TRUE(context.deinitialize());
  EXPECT_FALSE(context.poolsStarted());
  // Deinitialize takes the pool back to no threads, the state before initialize.
  EXPECT_EQ(context.updatePool().getThreadCount(), 0u);
}

TEST(GeometricContext, PropertiesFollowTheirRules) {
  struct Case {
    std::int32_t property;
    float set;
    bool accepted;
    float read;  // after the set
  };
  // Accepted sets may still be changed: property 14 reads 10 after 20 and 0 after -3, and NaN in
  // property 23 reads 0. Zero in property 0 becomes 1.1920929e-7, the float epsilon, and 1e30 in
  // property 7 stops at 2^64. Properties 3, 4 and 5 refuse the set and keep their defaults.
  const Case kCases[] = {
      {0, 0.0f, true, 1.1920929e-7f},  {0, 3.0f, true, 3.0f},       {1, 0.0f, true, 1.0f},
      {1, 6.7f, true, 6.0f},           {2, 5.0f, true, 1.0f},       {2, -1.0f, true, 1.1920929e-7f},
      {3, 8.0f, false, 4.0f},          {4, 1.0f, false, 3.0f},      {5, 2.0f, false, 1.0f},
      {6, -2.0f, true, 0.0f},          {6, 2.5f, true, 2.5f},       {7, 0.0f, true, 1.0f},
      {8, 0.5f, true, 1.0f},           {9, 12.9f, true, 12.0f},     {10, -4.0f, true, 1.0f},
      {11, 3.0f, true, 3.0f},          {12, -1.0f, true, 0.0f},     {13, 0.02f, true, 0.02f},
      {14, 20.0f, true, 10.0f},        {14, -3.0f, true, 0.0f},     {15, 1e9f, true, 100000.0f},
      {16, 2.0f, true, 2.0f},          {17, -7.5f, true, -7.5f},    {18, 1e30f, true, 1e30f},
      {19, -1.0f, true, 0.0f},         {20, 0.5f, true, 0.5f},      {21, -1.0f, true, 0.0f},
      {22, 25.0f, true, 20.0f},        {23, 3.0f, true, 2.0f},      {23, NAN, true, 0.0f},
      {7, 1e30f, true, 1.8446742e19f},
  };
  for (const Case& c : kCases) {
    // A new context for each case, so that no value set by an earlier row can pass for this one's
    // result.
    GeometricAudioContext context(nullptr);
    EXPECT_EQ(context.setPropertyf(c.property, c.set), c.accepted) << c.property;
    float value = -1.0f;
    ASSERT_TRUE(context.getPropertyf(c.property, &value)) << c.property;
    EXPECT_FLOAT_EQ(value, c.read) << c.property << " set to " << c.set;
    // Sets reach the current block only; the applied block waits for a full update.
    EXPECT_EQ(context.appliedParameters().count7, 500u);
  }
  GeometricAudioContext context(nullptr);
  float value = 0.0f;
  EXPECT_TRUE(context.getPropertyf(3, &value));
  EXPECT_EQ(value, 4.0f);
  EXPECT_FALSE(context.getPropertyf(0, nullptr));
  // Valid numbers run from 0 to 23, so -1 and 24 are the nearest ones outside.
  for (std::int32_t unknown : {-1, 24, 1000}) {
    EXPECT_FALSE(context.getPropertyf(unknown, &value)) << unknown;
    EXPECT_FALSE(context.setPropertyf(unknown, 1.0f)) << unknown;
  }
}

TEST(GeometricContext, FlagsAndSampleRate) {
  GeometricAudioContext context(nullptr);
  EXPECT_TRUE(context.setFlags(0x12u));
  kyxAudioContextFlags flags = 0;
  context.getFlags(&flags);
  EXPECT_EQ(flags, 0x12u);
  EXPECT_EQ(context.appliedParameters().flags, 0x0D7859FFu);
  context.setSampleRate(96000.0f);
  EXPECT_EQ(context.settings().sampleRate, 96000.0f);
  // Setting the rate must also remake the synthesis spectra, which depend on it.
  EXPECT_EQ(context.pairSynthesis().spectra().sampleRate, 96000.0f);
  context.setSampleRate(-5.0f);
  // A negative rate is accepted as 0.
  EXPECT_EQ(context.settings().sampleRate, 0.0f);
  EXPECT_TRUE(context.setThreadAffinity(1));
  EXPECT_EQ(context.getThreadAffinity(), 1u);
}

// Blocks until released, then counts itself.
struct CountingJob : kyxa::ThreadPool::Job {
  std::atomic<int>* runs;
  // Set before the sleep, so the test can tell that the job is under way while it has not yet
  // counted itself.
  std::atomic<bool> started{false};
  // How long run() sleeps before it counts; the job waits for this time and for no signal.
  std::chrono::milliseconds hold{0};
  explicit CountingJob(std::atomic<int>* counter) : runs(counter) {}
  void run() override {
    started = true;
    std::this_thread::sleep_for(hold);
    ++*runs;
  }
};

TEST(GeometricContext, DestructionFinishesTheRunningJobAndDropsTheQueued) {
  for (bool deferred : {false, true}) {
    std::atomic<int> runs{0};
    // Declared outside the context's block because the pool is given bare pointers: the jobs must
    // outlive the context.
    CountingJob running(&runs), queued(&runs);
    running.hold = std::chrono::milliseconds(50);
    {
      const kyxAudioContextConfiguration configuration = deferredConfiguration();
      auto context = std::make_unique<GeometricAudioContext>(deferred ? &configuration : nullptr);
      if (deferred) context->initialize();
      context->updatePool().addJob(&running);
      // The update pool has one thread, so this job waits behind the first. The context may go
      // only once the first has started; before that, both would still be queued.
      context->updatePool().addJob(&queued);
      while (!running.started) std::this_thread::yield();
    }
    // The first job counts itself 50 ms after starting, so a count of 1 here shows that the
    // destructor waited for it.
    EXPECT_EQ(runs.load(), 1) << deferred;
    EXPECT_FALSE(queued.started) << deferred;
  }
}

}  // namespace
