// The shared reverb of a traced room, heard through the flat interface's block calls
// as a host mixes it.

#include <algorithm>
#include <cmath>
#include <vector>

#include "flat_fixture.h"
#include "support/test_geometry.h"

namespace {

constexpr int kBlock = 256;
constexpr int kRate = 48000;
constexpr float kAbsorption = 0.3f;
const float kRoomLo[3] = {-3, -1.5f, -3}, kRoomHi[3] = {3, 1.5f, 3};

// Eyring's reverberation time of the room.
double eyringTime() {
  const double x = kRoomHi[0] - kRoomLo[0], y = kRoomHi[1] - kRoomLo[1], z = kRoomHi[2] - kRoomLo[2];
  return 0.161 * x * y * z / (-2.0 * (x * y + y * z + x * z) * std::log(1.0 - kAbsorption));
}

// Seconds per 60 dB of the Schroeder integral fitted from -5 to -25 dB; 0 when the
// energies do not fall that far.
double decayTime(const std::vector<double>& energy, std::size_t from) {
  double remaining = 0.0;
  for (std::size_t i = from; i < energy.size(); ++i) remaining += energy[i];
  const double total = remaining;
  double n = 0, st = 0, sl = 0, stt = 0, stl = 0;
  for (std::size_t i = from; i < energy.size() && total > 0.0; ++i) {
    const double level = 10.0 * std::log10(std::max(remaining, 0.0) / total + 1e-30), t = double(i) / kRate;
    remaining -= energy[i];
    if (level > -5.0 || level < -25.0) continue;
    n += 1, st += t, sl += level, stt += t * t, stl += t * level;
  }
  if (n < 2) return 0.0;
  const double slope = (n * stl - st * sl) / (n * stt - st * st);
  return slope < 0.0 ? -60.0 / slope : 0.0;
}

using SharedReverb = FlatApi;

// Reflection model 3 in a traced shoebox: an impulse spatialised and mixed with the
// shared reverb leaves a tail after the direct sound that decays at about Eyring's
// rate.
TEST_F(SharedReverb, ATracedRoomsTailFollowsTheDirectSoundAndDecaysAtEyringsRate) {
  kyxAudioFlatContext* context = createContext(1, kRate, kBlock);
  ASSERT_NE(context, nullptr);
  auto enable = FLAT(kyxAudio_Enable);
  ASSERT_EQ(enable(context, 2, 1), 0);
  ASSERT_EQ(enable(context, 3, 1), 0);
  ASSERT_EQ(enable(context, 9, 1), 0);  // traced reflections
  ASSERT_EQ(FLAT(kyxAudio_SetReflectionModel)(context, 3), 0);
  kyxAudioMaterial material = nullptr;
  ASSERT_EQ(FLAT(kyxAudio_CreateAudioMaterial)(context, &material), 0);
  ASSERT_EQ(FLAT(kyxAudio_AudioMaterialSetFrequency)(material, 0, 1000.0f, kAbsorption), 0);
  const TestMesh room = shoebox(kRoomLo, kRoomHi);
  kyxAudioFlatGeometry* geometry = nullptr;
  ASSERT_EQ(FLAT(kyxAudio_CreateAudioGeometry)(context, &geometry), 0);
  const kyxAudioMeshGroup group{0, room.triangleCount(), 0, material};
  ASSERT_EQ(FLAT(kyxAudio_AudioGeometryUploadMeshArrays)(geometry, room.positions.data(), 0, room.vertexCount(),
                                                        4 * sizeof(float), KYX_AUDIO_SCALAR_FLOAT32,
                                                        room.triangles.data(), 0, room.triangles.size(),
                                                        KYX_AUDIO_SCALAR_UINT32, &group, 1),
            0);
  ASSERT_EQ(FLAT(kyxAudio_SetAudioSourcePos)(context, 0, 1, 0, -2), 0);

  // Silence while the room is traced, then the impulse; the room model is updated
  // every ten blocks.
  auto spatialize = FLAT(kyxAudio_SpatializeMonoSourceLR);
  auto mixIn = FLAT(kyxAudio_MixInSharedReverbLR);
  auto updateRoom = FLAT(kyxAudio_UpdateRoomModelBlockingNonRealTime);
  constexpr int kWarm = 100, kTail = 300;
  std::vector<float> input(kBlock, 0.0f), left(kBlock), right(kBlock);
  std::vector<double> energy;
  for (int block = 0; block < kWarm + kTail; ++block) {
    if (block % 10 == 0) {
      ASSERT_EQ(updateRoom(context, 10.0f * kBlock / kRate), 0);
    }
    input[0] = block == kWarm ? 1.0f : 0.0f;
    std::uint32_t status = 0, mixStatus = 0;
    ASSERT_EQ(spatialize(context, 0, &status, left.data(), right.data(), input.data()), 0);
    ASSERT_EQ(mixIn(context, &mixStatus, left.data(), right.data()), 0);
    if (block < kWarm) continue;
    for (int i = 0; i < kBlock; ++i) energy.push_back(double(left[i]) * left[i] + double(right[i]) * right[i]);
  }
  const auto peak = std::size_t(std::max_element(energy.begin(), energy.end()) - energy.begin());
  const std::size_t tail = peak + kRate / 100;  // 10 ms after the direct sound
  double late = 0.0;
  for (std::size_t i = tail; i < energy.size(); ++i) late += energy[i];
  EXPECT_GT(late, 0.0);
  EXPECT_NEAR(decayTime(energy, tail), eyringTime(), 0.2 * eyringTime());
  ASSERT_EQ(FLAT(kyxAudio_DestroyAudioGeometry)(geometry), 0);
  ASSERT_EQ(FLAT(kyxAudio_DestroyAudioMaterial)(material), 0);
}

}  // namespace
