// The element framework, the sample ring and the framing element.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "parlon/frontend/collector.h"
#include "parlon/frontend/frame_handler.h"
#include "parlon/frontend/pipeline.h"
#include "parlon/frontend/sample_ring.h"

using namespace lumora::parlon::frontend;

namespace {

// With the default start, each value equals its sample index, so the first value of a frame tells
// where that frame was cut.
std::vector<float> ramp(std::size_t n, float start = 0.0f) {
  std::vector<float> v(n);
  std::iota(v.begin(), v.end(), start);
  return v;
}

// Frames, then a collector that records what reaches it.
struct FramedChain {
  // The collector is shared with the pipeline so that tests can read it after each push.
  // Finalizing comes last because adding an element makes the pipeline unusable until it is
  // finalized again.
  explicit FramedChain(FrameHandler frames) : collector(std::make_shared<Collector>()) {
    pipeline.add(std::move(frames));
    pipeline.add(collector);
    pipeline.finalize();
  }
  // The first argument stays 0 for every block, so positions that go on rising across pushes come
  // from the handler's own count.
  void push(const std::vector<float>& samples) { pipeline.process(0, {samples.data(), samples.size()}); }
  std::vector<std::uint64_t> positions() const {
    std::vector<std::uint64_t> p;
    for (const auto& f : *collector) p.push_back(f.position);
    return p;
  }
  Pipeline pipeline;
  std::shared_ptr<Collector> collector;
};

}  // namespace

TEST(Pipeline, RefusesUseBeforeFinalizeAndMismatchedTypes) {
  Pipeline pipeline;
  pipeline.add(FrameHandler(16000, 0.016, 0.01, 0.0, 0.0, nullptr));
  const float sample = 0.0f;
  EXPECT_THROW(
      {
        try {
          pipeline.process(0, {&sample, 1});
        } catch (const PipelineNotFinalizedException& e) {
          EXPECT_STREQ(e.what(), "Call finalize() before using the pipeline");
          throw;
        }
      },
      PipelineNotFinalizedException);
  pipeline.finalize();
  EXPECT_NO_THROW(pipeline.process(0, {&sample, 1}));
  // Adding an element withdraws the earlier finalize, even though the chain has already processed
  // a block.
  pipeline.add(Collector());
  EXPECT_THROW(pipeline.process(0, {&sample, 1}), PipelineNotFinalizedException);

  // A chain that does not start with raw blocks, or whose elements do not fit.
  Pipeline wrongStart;
  wrongStart.add(Collector());
  EXPECT_THROW(wrongStart.finalize(), IncompatibleTypesException);
  Pipeline wrongLink;
  wrongLink.add(FrameHandler(16000, 0.016, 0.01, 0.0, 0.0, nullptr));
  // The first handler emits frames, but the second expects raw blocks, so the link between them is
  // what fails.
  wrongLink.add(FrameHandler(16000, 0.016, 0.01, 0.0, 0.0, nullptr));
  try {
    wrongLink.finalize();
    FAIL();
  } catch (const IncompatibleTypesException& e) {
    EXPECT_STREQ(e.what(), "Pipeline's handler types are incompatible");
  }
}

TEST(SampleRing, WrapsGrowsAndReportsUnderruns) {
  SampleRing ring;
  EXPECT_EQ(ring.capacity(), 0u);
  const auto a = ramp(6);
  ring.reserve(6);
  ring.append(a.data(), 6);
  // Two values, 4 and 5, remain at the end of the storage, leaving four free places at its start.
  ring.drop(4);
  const auto b = ramp(3, 6);
  ring.reserve(3);  // fits by wrapping: no growth
  EXPECT_EQ(ring.capacity(), 6u);
  ring.append(b.data(), 3);
  EXPECT_EQ(ring.size(), 5u);
  const float* run = ring.front(5);  // linearises the wrapped contents
  EXPECT_THAT(std::vector<float>(run, run + 5), testing::ElementsAre(4, 5, 6, 7, 8));
  // Five values held plus four requested exceed the capacity of 6, so the ring grows to 9.
  ring.reserve(4);
  EXPECT_EQ(ring.capacity(), 9u);
  const float extra[10] = {};
  // Appending does not grow the ring: ten values do not fit the four free places. The failed call
  // must add nothing, or the read of six values below would succeed.
  EXPECT_THROW(ring.append(extra, 10), std::bad_alloc);
  try {
    ring.front(6);
    FAIL();
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "Not enough items available");
  }
  try {
    ring.drop(6);
    FAIL();
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "Not enough elements available to skip");
  }
}

TEST(FrameHandler, CutsWindowsWithCentrePositions) {
  // At 16 kHz the window is 256 samples and the shift 160, so 255 samples are one short of a
  // frame.
  FramedChain chain(FrameHandler(16000, 0.016, 0.01, 0.25, 0.0, nullptr));
  chain.push(ramp(255));
  EXPECT_TRUE(chain.collector->empty());
  chain.push(ramp(1, 255));
  ASSERT_EQ(chain.collector->size(), 1u);
  EXPECT_EQ(chain.collector->front().position, 128u);
  EXPECT_EQ(chain.collector->front().values.size(), 256u);
  // The total is now 896 samples. Frames start at 0, 160, 320, 480 and 640, and the last ends
  // exactly at 896; its centre is 640 + 128 = 768.
  chain.push(ramp(4 * 160, 256));
  EXPECT_THAT(chain.positions(), testing::ElementsAre(128, 288, 448, 608, 768));
  EXPECT_EQ(chain.collector->back().values.front(), 640.0f);

  chain.pipeline.reset();  // also empties the collector
  // The position count restarts as well, so the first centre is 128 again.
  chain.push(ramp(256));
  EXPECT_THAT(chain.positions(), testing::ElementsAre(128));
}

TEST(FrameHandler, FramesAt44100AndRefusesSkip) {
  FrameHandler frames(44100, 0.016, 0.01, 0.0, 0.0, nullptr);
  // 44100 * 0.016 is 705.6, and the fraction is cut off, not rounded.
  EXPECT_EQ(frames.window(), 705u);
  EXPECT_EQ(frames.shift(), 441u);
  try {
    frames.skip(1);
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Buffers skipping not implemented");
  }
}

TEST(FrameHandler, EnergyGateKeepsHangoverFrames) {
  // hangover 0.05 s / 0.01 s = 5 frames; factor 2 over the running mean energy.
  FramedChain chain(FrameHandler(1000, 0.01, 0.01, 0.05, 2.0, nullptr));
  // Window and shift are both 10 samples here, so 100 samples make ten frames that do not overlap.
  chain.push(std::vector<float>(10 * 10, 1.0f));
  EXPECT_EQ(chain.collector->size(), 10u);
  chain.collector->clear();
  chain.push(std::vector<float>(10 * 10, 0.0f));
  EXPECT_EQ(chain.collector->size(), 4u);  // hangover - 1 quiet frames pass
  chain.collector->clear();
  // A single loud frame opens the gate again at once.
  chain.push(std::vector<float>(10, 1.0f));
  EXPECT_EQ(chain.collector->size(), 1u);

  // A hangover of no frames never passes anything.
  FramedChain closed(FrameHandler(1000, 0.01, 0.01, 0.005, 2.0, nullptr));
  // 0.005 s / 0.01 s is half a frame, which counts as none, so even loud input is held back.
  closed.push(std::vector<float>(100, 1.0f));
  EXPECT_TRUE(closed.collector->empty());
}

TEST(FrameHandler, RatesWithoutWholeSamplesFrameNothing) {
  // At 1 and 50 Hz both window and shift come to zero samples. At 99 Hz the window is one sample
  // (1.584) but the shift is still zero (0.99), so framing would never advance; the push must
  // return without emitting anything.
  for (const double rate : {1.0, 50.0, 99.0}) {
    FramedChain chain(FrameHandler(rate, 0.016, 0.01, 0.25, 0.0, nullptr));
    chain.push(std::vector<float>(1000, 0.5f));
    EXPECT_TRUE(chain.collector->empty()) << rate;
  }
}
