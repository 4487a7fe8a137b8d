// Late reverberation heard by a C++ host: a traced shoebox rendered through the
// library's exports, block by block.

#include <cmath>
#include <vector>

#include "direct_renderer/band_filters.h"
#include "geometric/medium.h"
#include "object_api/api_fixture.h"
#include "support/test_geometry.h"
#include "tracing/decay_fit.h"

namespace {

constexpr std::uint64_t kBlock = 256;
constexpr float kRate = 48000.0f;
constexpr float kAbsorption = 0.3f;
const float kRoomLo[3] = {0, 0, 0}, kRoomHi[3] = {10, 7, 3};

class ReverbHost : public ObjectApi {
 protected:
  void SetUp() override {
    ObjectApi::SetUp();
    ASSERT_EQ(KYXA(kyxAudio_SetSampleRate)(context, std::uint32_t(kRate)), 0);
    ASSERT_EQ(KYXA(kyxAudio_ContextInitialize)(context), 0);
    kyxAudioContextFlags flags = 0;
    ASSERT_EQ(KYXA(kyxAudio_ContextGetFlags)(context, &flags), 0);
    // Repeatable walks, and fine responses for every high-tier group and a fixed trace
    // quality scale however loaded the machine: each run hears what a quick one hears.
    ASSERT_EQ(KYXA(kyxAudio_ContextSetFlags)(context, (flags | 0x200u) & ~(0x8u | 0x10u)), 0);
    ASSERT_EQ(KYXA(kyxAudio_CreateScene)(context, &scene, nullptr), 0);
    ASSERT_EQ(KYXA(kyxAudio_CreateMaterial)(context, &material), 0);
    ASSERT_EQ(KYXA(kyxAudio_MaterialSetFrequency)(material, 0, 1000.0f, kAbsorption), 0);
    addRoom();
    ambisonic = addListener({7, 4});
    source = addSource();
  }
  void TearDown() override {
    if (scene) KYXA(kyxAudio_DestroyScene)(scene);
    if (object) KYXA(kyxAudio_DestroyObject)(object);
    if (geometry) KYXA(kyxAudio_DestroyGeometry)(geometry);
    if (material) KYXA(kyxAudio_DestroyMaterial)(material);
    ObjectApi::TearDown();
  }

  void addRoom() { addMeshObject(scene, shoebox(kRoomLo, kRoomHi), material, geometry, object); }
  kyxAudioListener_* addListener(kyxAudioChannelLayout layout) {
    const kyxAudioListenerConfiguration configuration{0x3F, layout};  // the default flags
    kyxAudioListener_* made = nullptr;
    EXPECT_EQ(KYXA(kyxAudio_CreateListener)(context, &made, &configuration), 0);
    const float at[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3.5f, 3.5f, 1.5f, 1};
    EXPECT_EQ(KYXA(kyxAudio_ListenerSetTransform)(made, at), 0);
    EXPECT_EQ(KYXA(kyxAudio_SceneAddListener)(scene, made), 0);
    return made;
  }
  kyxAudioSource2_* addSource() {
    kyxAudioSource2_* made = nullptr;
    EXPECT_EQ(KYXA(kyxAudio_CreateSource)(context, &made, nullptr), 0);
    const float at[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 7.1f, 4.1f, 1.2f, 1};
    EXPECT_EQ(KYXA(kyxAudio_SourceSetTransform)(made, at), 0);
    EXPECT_EQ(KYXA(kyxAudio_SourceSetFlag)(made, 0x40, 1), 0);  // a fine energy response
    EXPECT_EQ(KYXA(kyxAudio_SceneAddSource)(scene, made), 0);
    return made;
  }
  // Scene updates with the audio thread's reads between them, as a host runs them:
  // the renderer takes each new response over in the reads that follow it.
  void update(int count, std::vector<kyxAudioListener_*> listeners = {}) {
    if (listeners.empty()) listeners = {ambisonic};
    std::vector<float> out(4 * kBlock);
    const kyxAudioBuffer output{4, kBlock, out.data(), nullptr};
    for (int i = 0; i < count; ++i) {
      ASSERT_EQ(KYXA(kyxAudio_SceneUpdate)(scene, 0.05f), 0);
      for (int b = 0; b < 8; ++b)
        for (kyxAudioListener_* listener : listeners) ASSERT_EQ(KYXA(kyxAudio_ListenerRead)(listener, &output), 0);
    }
  }
  // Writes an impulse, then silence, block by block, and reads the listener's W
  // channel (its first) for the given seconds.
  std::vector<float> hearImpulse(kyxAudioListener_* listener, std::uint64_t channels, float seconds) {
    std::vector<float> in(kBlock, 0.0f), out(channels * kBlock), heard;
    const kyxAudioBuffer input{1, kBlock, in.data(), nullptr};
    const kyxAudioBuffer output{channels, kBlock, out.data(), nullptr};
    const auto blocks = std::uint64_t(seconds * kRate) / kBlock;
    for (std::uint64_t b = 0; b < blocks; ++b) {
      in[0] = b == 0 ? 1.0f : 0.0f;
      EXPECT_EQ(KYXA(kyxAudio_SourceWrite)(source, &input), 0);
      std::fill(out.begin(), out.end(), 0.0f);
      EXPECT_EQ(KYXA(kyxAudio_ListenerRead)(listener, &output), 0);
      for (std::uint64_t f = 0; f < kBlock; ++f) heard.push_back(out[channels * f]);
    }
    return heard;
  }

  kyxAudioScene_* scene = nullptr;
  kyxAudioMaterial_* material = nullptr;
  kyxAudioGeometry_* geometry = nullptr;
  kyxAudioObject_* object = nullptr;
  kyxAudioListener_* ambisonic = nullptr;
  kyxAudioSource2_* source = nullptr;
};

std::size_t peak(const std::vector<float>& signal) {
  std::size_t at = 0;
  for (std::size_t i = 0; i < signal.size(); ++i)
    if (std::fabs(signal[i]) > std::fabs(signal[at])) at = i;
  return at;
}

double energyOf(const std::vector<float>& signal, std::size_t from = 0, std::size_t to = ~std::size_t(0)) {
  double sum = 0.0;
  for (std::size_t i = from; i < std::min(to, signal.size()); ++i) sum += double(signal[i]) * signal[i];
  return sum;
}

// Eyring's reverberation time of the room per band of the engine's crossover, with
// the air of the scene (20 degrees, 101.325 kPa, 50 %) taking its share per metre.
std::vector<double> eyringTimes(const kyxa::FrequencyBands& bands) {
  const float size[3] = {kRoomHi[0] - kRoomLo[0], kRoomHi[1] - kRoomLo[1], kRoomHi[2] - kRoomLo[2]};
  const kyxa::Medium air = kyxa::Medium::makeAir(20.0f, 101.325f, 50.0f, kyxa::kMediumMinFrequency,
                                                 kyxa::kMediumMaxFrequency, kyxa::kMediumPointCount);
  std::vector<double> times;
  float lower = 0.0f;
  for (std::int32_t b = 0; b < bands.count(); ++b) {
    const double perMetre = 0.23025851 * air.attenuation.getBandValue(lower, bands.edge(b));  // dB to energy
    lower = bands.edge(b);
    times.push_back(kyxa::testing::boxRoomTimes(size, kAbsorption, perMetre).eyring);
  }
  return times;
}

// The W channel's decay after the direct sound, split into bands with the engine's
// crossover, falls at Eyring's rate in every band. The trace quality stays fixed, so
// the ray counts do not follow the machine's speed.
TEST_F(ReverbHost, TheTailDecaysAtEyringsRatePerBand) {
  kyxAudioContextFlags flags = 0;
  ASSERT_EQ(KYXA(kyxAudio_ContextGetFlags)(context, &flags), 0);
  ASSERT_EQ(KYXA(kyxAudio_ContextSetFlags)(context, flags & ~0x10u), 0);
  update(30);
  const std::vector<float> w = hearImpulse(ambisonic, 4, 1.5f);
  const kyxa::FrequencyBands bands(4, 40.0f, 15000.0f);
  kyxa::CrossoverFilterBank crossover;
  crossover.design(bands, kRate);
  kyxa::CrossoverState split;
  std::vector<float> lanes(4 * w.size());
  split.process(crossover, w.data(), lanes.data(), w.size());
  const std::vector<double> eyring = eyringTimes(bands);
  const std::size_t direct = peak(w);
  for (std::size_t b = 0; b < 4; ++b) {
    std::vector<float> energies;
    for (std::size_t i = direct; i < w.size(); ++i) energies.push_back(lanes[4 * i + b] * lanes[4 * i + b]);
    const double measured = kyxa::testing::schroederDecayTime(energies, 1.0 / kRate, -25.0);
    EXPECT_NEAR(measured, eyring[b], 0.15 * eyring[b]) << "band " << b;
  }
}

TEST_F(ReverbHost, TheDirectSoundComesAfterItsTravelTime) {
  update(30);
  const std::vector<float> w = hearImpulse(ambisonic, 4, 1.0f);
  const std::size_t direct = peak(w);
  const double travel = std::sqrt(3.6 * 3.6 + 0.6 * 0.6 + 0.3 * 0.3) / 343.0 * kRate;
  EXPECT_GT(double(direct), travel);
  EXPECT_LT(double(direct), travel + 0.05 * kRate);  // the engine's fixed delay
  EXPECT_EQ(energyOf(w, 0, std::size_t(travel)), 0.0);  // nothing before the sound can arrive
}

TEST_F(ReverbHost, TwoListenersOfOneContextBothHearTheSource) {
  kyxAudioListener_* another = addListener({7, 4});
  update(10, {ambisonic, another});
  std::vector<float> in(kBlock, 0.0f), firstOut(4 * kBlock), secondOut(4 * kBlock);
  const kyxAudioBuffer input{1, kBlock, in.data(), nullptr};
  const kyxAudioBuffer first{4, kBlock, firstOut.data(), nullptr};
  const kyxAudioBuffer second{4, kBlock, secondOut.data(), nullptr};
  double heard[2] = {0, 0};
  for (int b = 0; b < 40; ++b) {
    std::fill(in.begin(), in.end(), b == 0 ? 0.5f : 0.0f);
    ASSERT_EQ(KYXA(kyxAudio_SourceWrite)(source, &input), 0);
    std::fill(firstOut.begin(), firstOut.end(), 0.0f);
    std::fill(secondOut.begin(), secondOut.end(), 0.0f);
    ASSERT_EQ(KYXA(kyxAudio_ListenerRead)(ambisonic, &first), 0);
    ASSERT_EQ(KYXA(kyxAudio_ListenerRead)(another, &second), 0);
    heard[0] += energyOf(firstOut);
    heard[1] += energyOf(secondOut);
  }
  // Both at the same place: alike, each response with its own tracing and synthesis
  // noise. The read adds into the caller's block, so each block is cleared first.
  EXPECT_GT(heard[0], 0.0);
  EXPECT_GT(heard[1], 0.5 * heard[0]);
  EXPECT_LT(heard[1], 2.0 * heard[0]);
  KYXA(kyxAudio_DestroyListener)(another);
}

// A listener read twice in one block period hears the block once: the second read
// renders the missing next block as silence, so the direct sound does not come again
// a block later.
TEST_F(ReverbHost, AListenerReadTwiceInABlockPeriodHearsTheBlockOnce) {
  update(30);
  std::vector<float> in(kBlock, 0.0f), out(4 * kBlock), w;
  const kyxAudioBuffer input{1, kBlock, in.data(), nullptr};
  const kyxAudioBuffer output{4, kBlock, out.data(), nullptr};
  for (int b = 0; b < 40; ++b) {
    in[0] = b == 0 ? 1.0f : 0.0f;
    if (b != 1) {  // read 1 follows read 0 with no write between
      ASSERT_EQ(KYXA(kyxAudio_SourceWrite)(source, &input), 0);
    }
    std::fill(out.begin(), out.end(), 0.0f);
    ASSERT_EQ(KYXA(kyxAudio_ListenerRead)(ambisonic, &output), 0);
    for (std::uint64_t f = 0; f < kBlock; ++f) w.push_back(out[4 * f]);
  }
  const std::size_t direct = peak(w);
  ASSERT_GT(std::fabs(w[direct]), 0.0f);
  double repeat = 0.0;
  for (std::size_t f = direct + kBlock - 2; f <= direct + kBlock + 2; ++f) repeat = std::max(repeat, double(std::fabs(w[f])));
  EXPECT_LT(repeat, 0.25 * std::fabs(w[direct]));
}

// A source taken out of the scene while the host keeps updating goes on sounding
// through its pair until the pair's stale countdown (its response length) has run,
// then fades out. The read adds into the caller's block, so the host clears it.
TEST_F(ReverbHost, ASourceTakenOutOfTheSceneFadesOutWhileUpdatesContinue) {
  update(10);
  ASSERT_EQ(KYXA(kyxAudio_SceneRemoveSource)(scene, source), 0);
  std::vector<float> in(kBlock, 0.5f), out(4 * kBlock);
  const kyxAudioBuffer input{1, kBlock, in.data(), nullptr};
  const kyxAudioBuffer output{4, kBlock, out.data(), nullptr};
  double early = 0.0, late = 0.0;
  for (int u = 0; u < 100; ++u) {  // 4.3 s of updates with 8 blocks between them
    ASSERT_EQ(KYXA(kyxAudio_SceneUpdate)(scene, 0.05f), 0);
    for (int b = 0; b < 8; ++b) {
      ASSERT_EQ(KYXA(kyxAudio_SourceWrite)(source, &input), 0);
      std::fill(out.begin(), out.end(), 0.0f);
      ASSERT_EQ(KYXA(kyxAudio_ListenerRead)(ambisonic, &output), 0);
      if (u < 20) early += energyOf(out);
      if (u >= 80) late += energyOf(out);
    }
  }
  EXPECT_GT(early, 0.0);
  EXPECT_EQ(late, 0.0);
}

// A source made after one was destroyed takes its render-state slot with a new
// generation: the old source's pair does not play it.
TEST_F(ReverbHost, ANewSourceInADeletedSourcesSlotIsNotHeardThroughItsOldPair) {
  update(10);
  ASSERT_EQ(KYXA(kyxAudio_SceneRemoveSource)(scene, source), 0);
  ASSERT_EQ(KYXA(kyxAudio_DestroySource)(source), 0);
  source = nullptr;
  std::vector<float> out(4 * kBlock);
  const kyxAudioBuffer output{4, kBlock, out.data(), nullptr};
  for (int b = 0; b < 8; ++b) ASSERT_EQ(KYXA(kyxAudio_ListenerRead)(ambisonic, &output), 0);
  // The deleter runs on the update pool's one thread: a full update queued after it
  // finishes after it, so the slot is free however slowly the pool gets to it.
  ASSERT_EQ(KYXA(kyxAudio_SceneUpdateAsync)(scene, 0.05f), 0);
  ASSERT_EQ(KYXA(kyxAudio_SceneFinishUpdate)(scene), 0);
  ASSERT_EQ(KYXA(kyxAudio_CreateSource)(context, &source, nullptr), 0);
  std::vector<float> in(kBlock, 0.5f);
  const kyxAudioBuffer input{1, kBlock, in.data(), nullptr};
  double heard = 0.0;
  for (int b = 0; b < 100; ++b) {
    ASSERT_EQ(KYXA(kyxAudio_SourceWrite)(source, &input), 0);
    ASSERT_EQ(KYXA(kyxAudio_ListenerRead)(ambisonic, &output), 0);
    heard += energyOf(out);
  }
  EXPECT_EQ(heard, 0.0);
}

}  // namespace
