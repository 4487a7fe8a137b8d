// The late field of one source group heard through the library's exports twice: as
// a convolution pair (a fine energy response rendered into the pair's filter) and as
// a parametric pair (its late-reverb estimate feeding the listener's reverb network).

#include <cmath>
#include <algorithm>
#include <vector>

#include "object_api/api_fixture.h"
#include "support/test_geometry.h"

namespace {

constexpr std::uint64_t kBlock = 256;
constexpr float kRate = 48000.0f;
constexpr kyxAudioContextFlags kHighTier = 0x4;

class RouteLevels : public ObjectApi {
 protected:
  void SetUp() override {
    ObjectApi::SetUp();
    ASSERT_EQ(KYXA(kyxAudio_SetSampleRate)(context, std::uint32_t(kRate)), 0);
    ASSERT_EQ(KYXA(kyxAudio_ContextInitialize)(context), 0);
    ASSERT_EQ(KYXA(kyxAudio_ContextGetFlags)(context, &flags), 0);
    // Repeatable walks and a fixed trace scale, so the high-tier quota stays whole.
    flags = (flags | 0x200u) & ~0x10u;
    ASSERT_EQ(KYXA(kyxAudio_ContextSetFlags)(context, flags), 0);
    ASSERT_EQ(KYXA(kyxAudio_CreateScene)(context, &scene, nullptr), 0);
    ASSERT_EQ(KYXA(kyxAudio_CreateMaterial)(context, &material), 0);
    ASSERT_EQ(KYXA(kyxAudio_MaterialSetFrequency)(material, 0, 1000.0f, 0.3f), 0);
    const float lo[3] = {0, 0, 0}, hi[3] = {10, 7, 3};
    addMeshObject(scene, shoebox(lo, hi), material, geometry, object);
    const kyxAudioListenerConfiguration configuration{0x3F, {7, 4}};
    ASSERT_EQ(KYXA(kyxAudio_CreateListener)(context, &listener, &configuration), 0);
    const float hears[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3.5f, 3.5f, 1.5f, 1};
    ASSERT_EQ(KYXA(kyxAudio_ListenerSetTransform)(listener, hears), 0);
    ASSERT_EQ(KYXA(kyxAudio_SceneAddListener)(scene, listener), 0);
    ASSERT_EQ(KYXA(kyxAudio_CreateSource)(context, &source, nullptr), 0);
    const float sounds[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 7.1f, 4.1f, 1.2f, 1};
    ASSERT_EQ(KYXA(kyxAudio_SourceSetTransform)(source, sounds), 0);
    ASSERT_EQ(KYXA(kyxAudio_SourceSetFlag)(source, 0x40, 1), 0);  // a high-tier group
    ASSERT_EQ(KYXA(kyxAudio_SceneAddSource)(scene, source), 0);
  }
  void TearDown() override {
    if (scene) KYXA(kyxAudio_DestroyScene)(scene);
    if (listener) KYXA(kyxAudio_DestroyListener)(listener);
    if (source) KYXA(kyxAudio_DestroySource)(source);
    if (object) KYXA(kyxAudio_DestroyObject)(object);
    if (geometry) KYXA(kyxAudio_DestroyGeometry)(geometry);
    if (material) KYXA(kyxAudio_DestroyMaterial)(material);
    ObjectApi::TearDown();
  }

  // Updates with the high tier on or off, eight silent blocks read after each, so the
  // route switch and the new responses have been taken over.
  void settle(bool convolution, int updates) {
    ASSERT_EQ(KYXA(kyxAudio_ContextSetFlags)(context, convolution ? flags | kHighTier : flags & ~kHighTier), 0);
    std::vector<float> in(kBlock, 0.0f), out(4 * kBlock);
    const kyxAudioBuffer input{1, kBlock, in.data(), nullptr};
    const kyxAudioBuffer output{4, kBlock, out.data(), nullptr};
    for (int u = 0; u < updates; ++u) {
      ASSERT_EQ(KYXA(kyxAudio_SceneUpdate)(scene, 0.05f), 0);
      for (int b = 0; b < 8; ++b) {
        ASSERT_EQ(KYXA(kyxAudio_SourceWrite)(source, &input), 0);
        ASSERT_EQ(KYXA(kyxAudio_ListenerRead)(listener, &output), 0);
      }
    }
  }
  // The W channel's answer to an impulse, over the given seconds.
  std::vector<float> hearImpulse(float seconds) {
    std::vector<float> in(kBlock, 0.0f), out(4 * kBlock), heard;
    const kyxAudioBuffer input{1, kBlock, in.data(), nullptr};
    const kyxAudioBuffer output{4, kBlock, out.data(), nullptr};
    for (std::uint64_t b = 0; b < std::uint64_t(seconds * kRate) / kBlock; ++b) {
      in[0] = b == 0 ? 1.0f : 0.0f;
      EXPECT_EQ(KYXA(kyxAudio_SourceWrite)(source, &input), 0);
      std::fill(out.begin(), out.end(), 0.0f);
      EXPECT_EQ(KYXA(kyxAudio_ListenerRead)(listener, &output), 0);
      for (std::uint64_t f = 0; f < kBlock; ++f) heard.push_back(out[4 * f]);
    }
    return heard;
  }

  kyxAudioContextFlags flags = 0;
  kyxAudioScene_* scene = nullptr;
  kyxAudioMaterial_* material = nullptr;
  kyxAudioGeometry_* geometry = nullptr;
  kyxAudioObject_* object = nullptr;
  kyxAudioListener_* listener = nullptr;
  kyxAudioSource2_* source = nullptr;
};

// The energy of a response between two times after its first sound.
double windowEnergy(const std::vector<float>& w, float from, float to) {
  std::size_t onset = 0;
  while (onset < w.size() && w[onset] == 0.0f) ++onset;
  double sum = 0.0;
  for (std::size_t i = onset + std::size_t(from * kRate); i < std::min(w.size(), onset + std::size_t(to * kRate)); ++i)
    sum += double(w[i]) * w[i];
  return sum;
}

// The two routes are separate syntheses of the same traced energy: the convolution
// pair's noise carries the fine bins' omnidirectional weight once, the network
// evaluates the estimate's direction at six axes and encodes it again, with its
// 1/sqrt(3) over three feedback units and a 1.5 dB trim. Their late fields start at
// the same level within a few decibels (a weighting applied twice or left out would
// be 11 dB off); later they part at their own decay rates (the estimate's and the
// fine bins'), so the window is the first 100 ms of the late field.
TEST_F(RouteLevels, ParametricAndConvolvedLateFieldsOfOneGroupStartAtOneLevel) {
  settle(true, 20);
  const std::vector<float> convolved = hearImpulse(1.0f);
  settle(false, 20);
  const std::vector<float> parametric = hearImpulse(1.0f);
  const double c = windowEnergy(convolved, 0.05f, 0.15f), p = windowEnergy(parametric, 0.05f, 0.15f);
  ASSERT_GT(c, 0.0);
  ASSERT_GT(p, 0.0);
  EXPECT_NEAR(10.0 * std::log10(p / c), 0.0, 3.0);
}

}  // namespace
