/*
 * Feeds legacy data-set blocks to the parser and loader, then uses the result in the manager and
 * the ambisonic decoder. Small synthetic blocks, changed one property at a time, settle which
 * headers and sizes are accepted; a refusal answers 100 and leaves the record empty. A measured
 * 44.1 kHz set read from disk then goes the whole way: load, register, select, prepare a slot, and
 * compare each computed response with the stored taps.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "direct_renderer/ambisonic_decoder.h"
#include "direct_renderer/hrtf_manager.h"
#include "direct_renderer/memory.h"
#include "dsp/fft/fft_setup.h"
#include "direct_renderer/legacy_hrtf_format.h"
#include "legacy_writer.h"
#include "built_paths.h"

namespace {

LegacyDataSet smallSet() {
  LegacyDataSet set;
  // Five directions, of which the first and last have elevations outside -90 to 90 so that the
  // parser has something to clamp.
  set.ringSizes = {1, 3, 1};
  set.ringElevations = {-100, 0, 95};
  set.sizeArrays();
  // The ramp restarts every 128 taps, so a tap's value tells its position: element 129 is tap 1 of
  // the second response, 0.001.
  for (std::size_t i = 0; i < set.responses.size(); ++i) set.responses[i] = float(i % 128) * 0.001f;
  return set;
}

TEST(LegacyHRTF, ParsesAndClampsElevations) {
  const auto bytes = smallSet().bytes();
  KyxHQ::HRTFDataSet record;
  ASSERT_EQ(kyxa::hrtf::parseLegacyDataSet(bytes.data(), std::int64_t(bytes.size()), record), 0);
  EXPECT_EQ(record.ringCount, 3);
  EXPECT_EQ(record.sampleRate, 48000);
  EXPECT_EQ(record.ringSizes[1], 3);
  EXPECT_EQ(record.ringElevations[0], -90.0f);
  EXPECT_EQ(record.ringElevations[2], 90.0f);
  EXPECT_EQ(record.responses[129], 0.001f);
  // The sizes start after the 120-byte header and a 4-byte count. The record points into the
  // caller's block, so the block must outlive a parsed record.
  EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(record.ringSizes), bytes.data() + 124);
}

struct RefusalCase {
  const char* name;
  // Edits a fresh small set before it is written out. A change that skips sizeArrays leaves the
  // arrays at their old sizes, so header and contents can disagree.
  std::function<void(LegacyDataSet&)> change;
  bool refused;
};

TEST(LegacyHRTF, RefusesMalformedBlocksAndLeavesTheManagerUnchanged) {
  // Limits come in pairs, the last accepted value beside the first refused one, such as order 9
  // and 10 or 359 and 360 rings. The 16 kHz case sets the curve length to 85 because 256 * 16000 /
  // 48000 is 85.3, rounded down.
  const RefusalCase cases[] = {
      {"version 4", [](LegacyDataSet& s) { s.version = 4; }, true},
      {"order 9", [](LegacyDataSet& s) { s.shOrder = 9; s.sizeArrays(); }, false},
      {"order 10", [](LegacyDataSet& s) { s.shOrder = 10; s.sizeArrays(); }, true},
      {"order 0", [](LegacyDataSet& s) { s.shOrder = 0; s.sizeArrays(); }, true},
      {"rate 48001", [](LegacyDataSet& s) { s.sampleRate = 48001; }, true},
      {"rate 15999", [](LegacyDataSet& s) { s.sampleRate = 15999; }, true},
      {"rate 16000", [](LegacyDataSet& s) { s.sampleRate = 16000; s.shLength = 85; s.sizeArrays(); }, false},
      {"359 rings", [](LegacyDataSet& s) { s.ringSizes.assign(359, 1); s.ringElevations.assign(359, 0); s.sizeArrays(); }, false},
      {"360 rings", [](LegacyDataSet& s) { s.ringSizes.assign(360, 1); s.ringElevations.assign(360, 0); s.sizeArrays(); }, true},
      {"empty ring", [](LegacyDataSet& s) { s.ringSizes[1] = 0; }, true},
      {"negative ring", [](LegacyDataSet& s) { s.ringSizes[1] = -2; }, true},
      {"negative delay", [](LegacyDataSet& s) { s.delays[3] = -1; }, true},
      {"curve longer than its section", [](LegacyDataSet& s) { s.shLength = 257; }, true},
      {"negative curve length", [](LegacyDataSet& s) { s.shLength = -1; }, true},
      {"negative extra length", [](LegacyDataSet& s) { s.extraLength = -1; }, true},
      {"extra curves", [](LegacyDataSet& s) { s.extraLength = 3; s.sizeArrays(); }, false},
  };
  for (const RefusalCase& c : cases) {
    LegacyDataSet set = smallSet();
    c.change(set);
    const auto bytes = set.bytes();
    // A new manager for each case, so setCount starts at 1 for the built-in set.
    KyxHQ::HRTFManager manager;
    ASSERT_EQ(manager.init(48000), 0);
    KyxHQ::HRTFDataSet record;
    const std::int32_t result = kyxa::hrtf::loadLegacyDataSet(bytes.data(), std::int64_t(bytes.size()), record);
    EXPECT_EQ(result, c.refused ? 100 : 0) << c.name;
    if (result == 0) {
      // The index pointer may be null when the caller does not need the index.
      EXPECT_EQ(manager.registerSet(&record, nullptr), 0);
    }
    EXPECT_EQ(manager.setCount, c.refused ? 1 : 2) << c.name;
    // A refused block leaves the default record, with no rings.
    EXPECT_EQ(record.ringCount, c.refused ? 0 : std::int32_t(set.ringSizes.size())) << c.name;
  }
}

TEST(LegacyHRTF, RefusesShortBlocks) {
  const auto bytes = smallSet().bytes();
  KyxHQ::HRTFDataSet record;
  // 119 is one byte less than the header; the last size cuts one byte off the final array.
  for (std::int64_t size : {std::int64_t(0), std::int64_t(-5), std::int64_t(119), std::int64_t(bytes.size()) - 1})
    EXPECT_EQ(kyxa::hrtf::parseLegacyDataSet(bytes.data(), size, record), 100) << size;
  EXPECT_EQ(kyxa::hrtf::parseLegacyDataSet(nullptr, 1000, record), 100);
}

TEST(LegacyHRTF, MeasuredKemarSetGivesBackEachStoredResponse) {
  std::ifstream file(testkit::builtPath(KEMAR_LEGACY_PATH), std::ios::binary);
  ASSERT_TRUE(file);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  KyxHQ::HRTFDataSet record;
  ASSERT_EQ(kyxa::hrtf::loadLegacyDataSet(bytes.data(), std::int64_t(bytes.size()), record), 0);
  ASSERT_EQ(record.sampleRate, 44100);
  ASSERT_EQ(record.symmetric, 1);
  KyxHQ::HRTFManager manager;
  ASSERT_EQ(manager.init(44100), 0);
  std::int32_t index = -1;
  ASSERT_EQ(manager.registerSet(&record, &index), 0);
  record = {};  // the manager's copy keeps the data alive
  ASSERT_EQ(manager.selectSet(index), 0);
  const KyxHQ::HRTFDataSet& set = manager.current();
  KyxHQ::NearFieldParameters nearField;
  KyxHQ::FFTSlot slot;
  // Comes after selectSet, since the slot is prepared for the set then chosen.
  manager.prepareSlot(slot);
  float left[128], right[128], delayScale;
  int direction = 0, checked = 0;
  for (int r = 0; r < set.ringCount; ++r) {
    for (int i = 0; i < set.ringSizes[r]; ++i, ++direction) {
      // The skipped direction is still counted, because direction advances in the loop header.
      if (set.ringElevations[r] >= 90) continue;  // the pole lies above the 89.99-degree limit
      // Here a ring's directions are spread over the full circle, so the step is 360 divided by
      // the ring's size.
      const float azimuth = 360.0f * float(i) / float(set.ringSizes[r]);
      ASSERT_EQ(manager.computeResponses(azimuth, set.ringElevations[r], 2, nearField, &delayScale, slot, nullptr, left,
                                         right, true, 44100, 0.0875f),
                0);
      // At 44.1 kHz a response has 117 taps (128 * 44100 / 48000, rounded down), left ear first
      // and right ear 117 further on.
      const float* stored = set.responses + 2 * direction * 117;
      for (int t = 0; t < 117; ++t) {
        ASSERT_NEAR(left[t], stored[t], 1e-4f) << direction << " " << t;
        ASSERT_NEAR(right[t], stored[117 + t], 1e-4f) << direction << " " << t;
      }
      for (int t = 117; t < 128; ++t) ASSERT_EQ(left[t], 0.0f);
      ++checked;
    }
  }
  // Guards against a set with few or no directions, for which the loops would pass without
  // comparing much.
  EXPECT_GT(checked, 700);
  // Its 235-value curves have no transform: a source with a radius renders the
  // ordinary responses.
  float sh[81], ordinary[128];
  // Computed before the radius is set, as the reference for the second call.
  ASSERT_EQ(manager.computeResponses(40, 10, 2, nearField, &delayScale, slot, nullptr, ordinary, right, true, 44100, 0.0875f), 0);
  nearField.sourceRadius = 0.5f;
  ASSERT_EQ(manager.computeResponses(40, 10, 2, nearField, &delayScale, slot, sh, left, right, true, 44100, 0.0875f), 0);
  for (int t = 0; t < 128; ++t) EXPECT_EQ(left[t], ordinary[t]);

  // The decoder takes each 44.1 kHz curve as 235 taps at a stride of 235.
  kyxa::fft::Setup* fft = kyxa::fft::createSetup(512, 0);
  xr::audio::AmbisonicBinauralDecoder decoder;
  ASSERT_EQ(decoder.initialize(KyxHQ::processMemory(), fft, set, 1, 2, 256), 0);
  // With no rotation, an impulse in channel 0 comes out as that channel's curve for each ear.
  const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  std::vector<float> impulse(4 * 256, 0.0f), decodedLeft(512), decodedRight(512);
  impulse[0] = 1;
  decoder.setOrientation(identity, set);
  decoder.process(impulse.data(), 256, true, decodedLeft.data(), decodedRight.data(), 256);
  // The second block is silent, so the second half of the output shows that nothing follows the
  // 235-value curve.
  impulse[0] = 0;
  decoder.setOrientation(identity, set);
  decoder.process(impulse.data(), 256, true, decodedLeft.data() + 256, decodedRight.data() + 256, 256);
  for (int t = 0; t < 512; ++t) {
    const float expected = t < 235 ? set.shData[t] : 0.0f;
    ASSERT_NEAR(decodedLeft[std::size_t(t)], expected, 1e-5f) << t;
    // The left ear's four curves (order 1) come first, so the right ear's first curve starts at 4
    // * 235.
    ASSERT_NEAR(decodedRight[std::size_t(t)], t < 235 ? set.shData[4 * 235 + t] : 0.0f, 1e-5f) << t;
  }
  // The decoder was given the transform setup at initialize, so it is released before the setup is
  // destroyed.
  decoder.release();
  kyxa::fft::destroySetup(fft);
}

}  // namespace
