// How loud the box room's late reverb is against a voice's direct sound: the whole
// block road (the voice's send, its ring, the band split, the shared reverb, the
// decoder and the mix-in) against the product of its stages, each driven alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "QuenbyXRAudio.h"
#include "flat_api/flat_context.h"

namespace {

constexpr int kBlock = 256;
constexpr int kRate = 48000;
constexpr int kSilentBlocks = 10;          // the send's first ramp lands before the impulse
constexpr int kBlocks = 300;               // 1.6 s: the tail falls far below the direct sound
constexpr std::size_t kEarly = kRate / 200;  // the first 5 ms past the direct arrival
constexpr float kWall = 0.8f;
constexpr float kBox[3] = {6, 3, 4};
constexpr float kVoice[3] = {2, 0, -1};  // 2.24 m from the listener, 63 degrees to the right

double decibels(double ratio) { return 10 * std::log10(ratio); }

double energyOf(const std::vector<double>& energy, std::size_t from, std::size_t to) {
  double sum = 0;
  for (std::size_t i = from; i < std::min(to, energy.size()); ++i) sum += energy[i];
  return sum;
}

struct Context {
  kyxAudioFlatContext* context = nullptr;
  explicit Context(bool reverb) {
    const kyxAudioFlatConfiguration configuration{20, 1, kRate, kBlock, 0};
    EXPECT_EQ(kyxAudio_CreateContext(&context, &configuration), 0);
    const kyxAudioBoxRoomParameters room{40, kWall, kWall, kWall, kWall, kWall, kWall, kBox[0], kBox[1], kBox[2]};
    EXPECT_EQ(kyxAudio_SetSimpleBoxRoomParameters(context, &room), 0);
    EXPECT_EQ(kyxAudio_Enable(context, KYX_AUDIO_FLAT_SWITCH_REVERB, reverb ? 1 : 0), 0);
    EXPECT_EQ(kyxAudio_SetAudioSourcePos(context, 0, kVoice[0], kVoice[1], kVoice[2]), 0);
  }
  ~Context() { kyxAudio_DestroyContext(context); }
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  // Per-frame energy of both ears after an impulse into voice 0, mixed as a host mixes.
  std::vector<double> renderImpulse() {
    std::vector<float> input(kBlock), left(kBlock), right(kBlock);
    std::vector<double> energy;
    for (int b = 0; b < kBlocks; ++b) {
      input[0] = b == kSilentBlocks ? 1.0f : 0.0f;
      std::uint32_t status = 0;
      EXPECT_EQ(kyxAudio_SpatializeMonoSourceLR(context, 0, &status, left.data(), right.data(), input.data()), 0);
      EXPECT_EQ(kyxAudio_MixInSharedReverbLR(context, &status, left.data(), right.data()), 0);
      if (b < kSilentBlocks) continue;
      for (int i = 0; i < kBlock; ++i) energy.push_back(double(left[i]) * left[i] + double(right[i]) * right[i]);
    }
    return energy;
  }
};

// The box's reverberant-to-direct amplitude ratio per band at a distance: the diffuse
// level 4 / A over the direct intensity 1 / (4 pi r²), r kept within the box's sixth
// and third of its summed extents, as amplitudes.
void reverberantRatios(const KyxHQ::RoomParameters& room, float distance, double out[4]) {
  const double s = kBox[0] + kBox[1] + kBox[2];
  const double r = std::clamp(double(distance), std::max(1.0, s / 6), std::max(1.0, s / 3));
  for (int b = 0; b < 4; ++b) {
    const double absorption = room.absorptionArea[b] + room.airAbsorption[b];
    const double intensity = 1 / (4 * M_PI * r * r);
    out[b] = std::sqrt(1 + 4 / (absorption * intensity)) - 1;
  }
}

// The shared reverb alone, configured for the box heard from its centre (every wall
// alike, so the field is omnidirectional: W carries each unit's 0.282095), with the
// context's band split before it and a decoder after it, from a unit impulse.
// The band gains are the reference ratios times the wet level.
std::vector<double> unitReverbThroughTheDecoder(const KyxHQ::RoomParameters& room, const double reference[4],
                                                float wetLevel, xr::audio::AmbisonicBinauralDecoder& decoder) {
  kyxa::CrossoverFilterBank crossover;
  crossover.design(kyxa::engineBands(), float(kRate));
  kyxa::CrossoverState split;
  auto reverb = std::make_unique<KyxHQ::SharedReverb>();
  kyxa::Random generator = KyxHQ::SharedReverb::initialGenerator();
  EXPECT_TRUE(reverb->sizeLines(float(kRate), generator));
  KyxHQ::WallDecoder walls;
  EXPECT_TRUE(walls.build());
  const double volume = double(kBox[0]) * kBox[1] * kBox[2];
  float times[4], gains[4], weights[16] = {};
  for (int b = 0; b < 4; ++b) {
    times[b] = float(0.16 * volume / (room.absorptionArea[b] + room.airAbsorption[b]));
    gains[b] = float(reference[b]) * wetLevel;
    weights[b] = 0.282095f;
  }
  EXPECT_TRUE(reverb->configure(times, gains, weights, walls, float(kRate), 0.02f));
  std::vector<float> input(kBlock), bands(4 * kBlock), field(4 * kBlock), left(kBlock), right(kBlock);
  std::vector<double> energy;
  for (int b = 0; b < kBlocks - kSilentBlocks; ++b) {
    input[0] = b == 0 ? 1.0f : 0.0f;
    split.process(crossover, input.data(), bands.data(), kBlock);
    std::fill(field.begin(), field.end(), 0.0f);
    reverb->process(bands.data(), field.data(), kBlock, 0, kBlock);
    decoder.process(field.data(), kBlock, true, left.data(), right.data(), kBlock);
    for (int i = 0; i < kBlock; ++i) energy.push_back(double(left[i]) * left[i] + double(right[i]) * right[i]);
  }
  return energy;
}

// A voice 2.24 m away in a 6 x 3 x 4 m box of walls 0.8 (the default band
// reflections), reflections off and the reverb on: the energy after the first 5 ms
// past the direct arrival, against the direct sound, is what the stages make of it.
// The send is 0.1778 x the mean over bands of the voice's ratio against the box's
// reference ratio; the reverb's band gains are the reference ratios, and the mix-in
// adds the decoded field at 0.4. The wet level and the voice's reverb send scale the
// tail's amplitude.
struct LateCase {
  const char* name;
  float wetLevel;
  float reverbSend;
};

void PrintTo(const LateCase& setting, std::ostream* out) { *out << setting.name; }

class RoomLateLevel : public ::testing::TestWithParam<LateCase> {};

TEST_P(RoomLateLevel, TheBoxRoomsTailSitsWhereItsStagesPutIt) {
  const LateCase& setting = GetParam();
  Context dry(false), wet(true);
  ASSERT_EQ(kyxAudio_SetSharedReverbWetLevel(wet.context, setting.wetLevel), 0);
  ASSERT_EQ(kyxAudio_SetAudioReverbSendLevel(wet.context, 0, setting.reverbSend), 0);
  const std::vector<double> direct = dry.renderImpulse(), heard = wet.renderImpulse();
  const std::size_t arrival = std::size_t(std::max_element(direct.begin(), direct.end()) - direct.begin());
  const std::size_t lateStart = arrival + kEarly;
  const double directEnergy = energyOf(direct, 0, direct.size());
  ASSERT_GT(directEnergy, 0.0);
  // Nothing but the reverb is added: the wet render's first 5 ms hold the direct sound.
  EXPECT_NEAR(decibels(energyOf(heard, 0, lateStart) / directEnergy), 0.0, 0.1);
  const double measured = decibels(energyOf(heard, lateStart, heard.size()) / energyOf(heard, 0, lateStart));

  KyxHQ::RoomParameters& room = wet.context->renderer->currentRoom();
  room.updateDerived();
  const float distance = std::sqrt(kVoice[0] * kVoice[0] + kVoice[1] * kVoice[1] + kVoice[2] * kVoice[2]);
  double atVoice[4], reference[4];
  reverberantRatios(room, distance, atVoice);
  reverberantRatios(room, (kBox[0] + kBox[1] + kBox[2]) / 6, reference);
  double relative = 0;
  for (int b = 0; b < 4; ++b) relative += atVoice[b] / reference[b] / 4;
  const double send = 0.1778 * relative * setting.reverbSend;

  // The stage's impulse enters the reverb where the voice's send put it: the direct
  // path's delay less 20 ms, here none.
  const std::int32_t sendDelay = wet.context->voiceRenderers[0]->reverbDelay;
  ASSERT_GE(sendDelay, 0);
  ASSERT_LE(std::size_t(sendDelay), lateStart);
  xr::audio::AmbisonicBinauralDecoder& decoder = *dry.context->decoder;
  decoder.setOrientation(dry.context->renderer->listenerRotation, dry.context->renderer->hrtfManager.current());
  const std::vector<double> unit = unitReverbThroughTheDecoder(room, reference, setting.wetLevel, decoder);
  const double unitLate = energyOf(unit, lateStart - std::size_t(sendDelay), unit.size());
  const double expected = decibels(send * send * 0.4 * 0.4 * unitLate / directEnergy);

  RecordProperty("measuredDb", std::to_string(measured));
  RecordProperty("expectedDb", std::to_string(expected));
  EXPECT_NEAR(measured, expected, 1.0) << "send " << send << ", unit late " << decibels(unitLate) << " dB";
  // The figure the header gives, for a voice to the side: its near ear hears the direct
  // sound louder than a voice ahead's, which sits about 35 dB over its tail.
  EXPECT_NEAR(measured, -40 + 20 * std::log10(setting.wetLevel * setting.reverbSend), 1.0);
}

INSTANTIATE_TEST_SUITE_P(Settings, RoomLateLevel,
                         ::testing::Values(LateCase{"Defaults", 1, 1}, LateCase{"WetLevelTwo", 2, 1},
                                           LateCase{"ReverbSendHalf", 1, 0.5f}),
                         [](const ::testing::TestParamInfo<LateCase>& info) { return std::string(info.param.name); });

}  // namespace
