/*
 * Checks the settings of single voices and of the listener through the flat interface: what is
 * stored, what is refused, and which code and log text the host gets. Most tests write through a
 * setter and read back through the getter of the same property. Refusals run inside logging, which
 * returns the call's code, and logged then yields the text to compare. The unit scale test also
 * renders blocks, because it compares the gain a voice ends up with.
 */
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "flat_fixture.h"

namespace {

using VoiceApi = FlatApi;

TEST_F(VoiceApi, PositionsRoundTripThroughTheUnitScale) {
  kyxAudioFlatContext* context = createContext();
  ASSERT_NE(context, nullptr);
  // One host unit is now a centimetre. The position is given and read in host units, so 1, 2, 3
  // must come back as such; the tolerance leaves room for rounding in the conversion there and
  // back.
  ASSERT_EQ(FLAT(kyxAudio_SetUnitScale)(context, 0.01f), 0);
  ASSERT_EQ(FLAT(kyxAudio_SetAudioSourcePos)(context, 1, 1, 2, 3), 0);
  float x = 0, y = 0, z = 0;
  ASSERT_EQ(FLAT(kyxAudio_GetAudioSourcePos)(context, 1, &x, &y, &z), 0);
  EXPECT_NEAR(x, 1, 1e-5f);
  EXPECT_NEAR(y, 2, 1e-5f);
  EXPECT_NEAR(z, 3, 1e-5f);
  const float inf = std::numeric_limits<float>::infinity();
  // An infinite coordinate is refused without any log text, unlike most refusals in the setter
  // table further down.
  EXPECT_EQ(logging([&] { return FLAT(kyxAudio_SetAudioSourcePos)(context, 1, inf, 0, 0); }), 2001);
  EXPECT_EQ(logged(), "");
}

// A change of scale keeps each voice's range and radius in metres: read back in host
// units they follow the scale, and changing it back restores them exactly, with the
// voice 6 m away as loud as before.
TEST_F(VoiceApi, UnitScaleChangesKeepRangesAndRadiiInMetres) {
  kyxAudioFlatContext* context = createContext(3);
  ASSERT_NE(context, nullptr);
  auto setScale = FLAT(kyxAudio_SetUnitScale);
  auto getRange = FLAT(kyxAudio_GetAudioSourceRange);
  auto getRadius = FLAT(kyxAudio_GetAudioSourceRadius);
  struct Voice {
    float rangeMin, rangeMax, radius;  // metres, set at scale 1
  };
  // The voices cover a fractional range and radius, a wide range up to 400 m and a radius of 0,
  // which must stay 0 at every scale.
  const Voice voices[] = {{2, 10, 1}, {0.5f, 3, 0.25f}, {1, 400, 0}};
  for (int v = 0; v < 3; ++v) {
    ASSERT_EQ(FLAT(kyxAudio_SetAudioSourceRange)(context, v, voices[v].rangeMin, voices[v].rangeMax), 0);
    ASSERT_EQ(FLAT(kyxAudio_SetAudioSourceRadius)(context, v, voices[v].radius), 0);
  }
  // At 6 m voice 0 lies inside its range of 2 to 10 m, not at either limit.
  ASSERT_EQ(FLAT(kyxAudio_SetAudioSourcePos)(context, 0, 0, 0, -6), 0);
  std::vector<float> input(256, 0.25f), left(256), right(256);
  auto gainOfVoice0 = [&] {
    uint32_t status = 0;
    // Twelve blocks of constant input, 3072 samples, run before each gain reading, so the readings
    // before and after the scale changes are taken the same way.
    for (int b = 0; b < 12; ++b)
      EXPECT_EQ(FLAT(kyxAudio_SpatializeMonoSourceLR)(context, 0, &status, left.data(), right.data(), input.data()),
                0);
    float gain = 0;
    EXPECT_EQ(FLAT(kyxAudio_GetAudioSourceOverallGain)(context, 0, &gain), 0);
    return gain;
  };
  const float before = gainOfVoice0();
  // With a gain of 0 the relative tolerance at the end would be 0 too, and comparing silence with
  // silence would prove nothing.
  ASSERT_GT(before, 0.0f);
  // The last scale must be 1, since the exact comparison after this loop relies on it. At scale 2,
  // voice 1's range of 0.5 to 3 m reads 0.25 to 1.5; at 1e-3, voice 2's 400 m reads 400000.
  for (const float scale : {2.0f, 4.0f, 0.5f, 1e-3f, 1.0f}) {
    ASSERT_EQ(setScale(context, scale), 0);
    for (int v = 0; v < 3; ++v) {
      float rangeMin = 0, rangeMax = 0, radius = 0;
      ASSERT_EQ(getRange(context, v, &rangeMin, &rangeMax), 0);
      ASSERT_EQ(getRadius(context, v, &radius), 0);
      EXPECT_FLOAT_EQ(rangeMin, voices[v].rangeMin / scale) << scale << " " << v;
      EXPECT_FLOAT_EQ(rangeMax, voices[v].rangeMax / scale) << scale << " " << v;
      EXPECT_FLOAT_EQ(radius, voices[v].radius / scale) << scale << " " << v;
    }
  }
  // Compared without tolerance here, so any rounding error left behind by the five scale changes
  // would fail.
  for (int v = 0; v < 3; ++v) {  // back at scale 1: exactly as set
    float rangeMin = 0, rangeMax = 0, radius = 0;
    ASSERT_EQ(getRange(context, v, &rangeMin, &rangeMax), 0);
    ASSERT_EQ(getRadius(context, v, &radius), 0);
    EXPECT_EQ(rangeMin, voices[v].rangeMin) << v;
    EXPECT_EQ(rangeMax, voices[v].rangeMax) << v;
    EXPECT_EQ(radius, voices[v].radius) << v;
  }
  EXPECT_NEAR(gainOfVoice0(), before, 1e-4f * before);
}

TEST_F(VoiceApi, SettersRefuseBadValuesWithTheirMessages) {
  kyxAudioFlatContext* context = createContext();
  ASSERT_NE(context, nullptr);
  auto range = FLAT(kyxAudio_SetAudioSourceRange);
  auto radius = FLAT(kyxAudio_SetAudioSourceRadius);
  auto hrtf = FLAT(kyxAudio_SetAudioHrtfIntensity);
  auto reflections = FLAT(kyxAudio_SetAudioReflectionsSendLevel);
  auto reverb = FLAT(kyxAudio_SetAudioReverbSendLevel);
  auto nearField = FLAT(kyxAudio_SetNearFieldDistance);
  auto occlusion = FLAT(kyxAudio_SetSourceOcclusionStrength);
  auto pattern = FLAT(kyxAudio_SetSourceDirectivityPattern);
  const float nan = std::nanf("");
  // Code and message are separate because neither implies the other: directivity pattern 3 returns
  // 0 and still logs, while resetting voice 5 returns 2001 and logs nothing.
  struct Case {
    std::function<int32_t()> call;
    int32_t code;
    const char* message;
  };
  // The order matters: all cases share one context, and the read-back after the loop sees what the
  // last accepted calls left, a range of 1 to 5 and pattern 3. The calls capture the function
  // pointers by reference, which is fine as they run within this scope.
  const Case cases[] = {
      {[&] { return range(context, 0, 5, 2); }, 2001,
       "kyxAudio_SetAudioSourceRange: RangeMin 5.000000 is greater than RangeMax 2.000000\n"},
      {[&] { return range(context, 0, 1, nan); }, 2001,
       "kyxAudio_SetAudioSourceRange: Audio Source Range contained NANs [nan, 1.000000]\n"},
      {[&] { return range(context, 9, 1, 2); }, 2001, "kyxAudio_SetAudioSourceRange: Sound index out of range\n"},
      {[&] { return radius(context, 0, -1); }, 2001, "kyxAudio_SetAudioSourceRadius: Radius -1.000000 is less than 0.0\n"},
      {[&] { return hrtf(context, 0, 1.5f); }, 2001,
       "kyxAudio_SetAudioHrtfIntensity: Intensity 1.500000 is outside accepted range [0 - 1]\n"},
      {[&] { return reflections(context, 0, 1001); }, 2001,
       "kyxAudio_SetAudioReflectionsSendLevel: Reflection Send Level 1001.000000 is outside supported range "
       "[0.000000, 1000.000000]\n"},
      {[&] { return reverb(context, 0, -1); }, 2001,
       "kyxAudio_SetAudioReverbSendLevel: Reverb Send Level -1.000000 is outside supported range [0.000000, "
       "1000.000000]\n"},
      {[&] { return nearField(context, 0, -2); }, 2001, "kyxAudio_SetNearFieldDistance: dist -2.000000 is less than 0.0\n"},
      {[&] { return occlusion(context, 0, 2); }, 2001,
       "kyxAudio_SetSourceOcclusionStrength: Occlusion Strength 2.000000 is outside accepted range [0 - 1]\n"},
      {[&] { return pattern(context, 0, 6); }, 2001, "kyxAudio_SetSourceDirectivityPattern: Invalid parameter\n"},
      {[&] { return pattern(context, 0, 3); }, 0,
       "kyxAudio_SetSourceDirectivityPattern: Currently only omnidirectional and human voice directivity pattern are "
       "available without propagation enabled. This pattern will be bypassed\n"},
      {[&] { return FLAT(kyxAudio_ResetAudioSource)(context, 5); }, 2001, ""},
      {[&] { return range(context, 0, 2, 5); }, 0, ""},
      {[&] { return range(context, 0, 1, 5); }, 0, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(logging(c.call), c.code) << c.message;
    // Cases with an empty message follow one that logged, so text from an earlier call must not
    // linger in what logged returns.
    EXPECT_EQ(logged(), c.message);
  }
  float low = 0, high = 0;
  ASSERT_EQ(FLAT(kyxAudio_GetAudioSourceRange)(context, 0, &low, &high), 0);
  EXPECT_EQ(low, 1);
  EXPECT_EQ(high, 5);
  uint32_t stored = 0;
  ASSERT_EQ(FLAT(kyxAudio_GetSourceDirectivityPattern)(context, 0, &stored), 0);
  // Pattern 3 is stored even though its message says it will be bypassed.
  EXPECT_EQ(stored, 3u);
}

TEST_F(VoiceApi, AttenuationModeIsCheckedBeforeInitialisation) {
  kyxAudioFlatContext* context = nullptr;
  // A null configuration creates a context that is not yet initialised. It does not come from
  // createContext, so it is added to the fixture's list by hand.
  ASSERT_EQ(FLAT(kyxAudio_CreateContext)(&context, nullptr), 0);
  contexts.push_back(context);
  auto mode = FLAT(kyxAudio_SetAudioSourceAttenuationMode);
  // Mode 3 is reported as an invalid parameter although the context is uninitialised; the valid
  // mode 2 gets as far as that check and returns 2005. With the checks swapped, both calls would
  // return 2005.
  EXPECT_EQ(logging([&] { return mode(context, 0, 3, 1); }), 2001);
  EXPECT_EQ(logged(), "kyxAudio_SetAudioSourceAttenuationMode: Invalid parameter\n");
  EXPECT_EQ(mode(context, 0, 2, 1), 2005);
}

TEST_F(VoiceApi, FlagSettersAndGetters) {
  kyxAudioFlatContext* context = createContext();
  ASSERT_NE(context, nullptr);
  // Starts at -1 so that the 0 expected below can only come from the getter.
  int32_t on = -1;
  ASSERT_EQ(FLAT(kyxAudio_SetSourceDirectEnabled)(context, 0, 0), 0);
  ASSERT_EQ(FLAT(kyxAudio_GetSourceDirectEnabled)(context, 0, &on), 0);
  EXPECT_EQ(on, 0);
  ASSERT_EQ(FLAT(kyxAudio_SetSourceDirectivityEnabled)(context, 0, 1), 0);
  ASSERT_EQ(FLAT(kyxAudio_SetAmbiDirectEnabled)(context, 0, 1), 0);
  uint32_t flags = 0;
  ASSERT_EQ(FLAT(kyxAudio_GetAudioSourceFlags)(context, 0, &flags), 0);
  // The whole word is compared, 0x1C00, so an extra bit fails the test as surely as a missing one.
  EXPECT_EQ(flags, 0x1000u | 0x400u | 0x800u);
  // A NaN intensity is accepted and stored as 0. The variable read into starts at 1, which shows
  // that the getter wrote it.
  ASSERT_EQ(FLAT(kyxAudio_SetSourceDirectivityIntensity)(context, 0, std::nanf("")), 0);
  float intensity = 1;
  ASSERT_EQ(FLAT(kyxAudio_GetSourceDirectivityIntensity)(context, 0, &intensity), 0);
  EXPECT_EQ(intensity, 0);
  EXPECT_EQ(logging([&] { return FLAT(kyxAudio_GetAudioSourceFlags)(context, 0, nullptr); }), 2001);
  EXPECT_EQ(logged(), "kyxAudio_GetAudioSourceFlags: Invalid parameter\n");
}

TEST_F(VoiceApi, ListenerOrientationIsNormalisedAndChecked) {
  kyxAudioFlatContext* context = createContext();
  ASSERT_NE(context, nullptr);
  auto set = FLAT(kyxAudio_SetListenerVectors);
  auto get = FLAT(kyxAudio_GetListenerVectors);
  // A forward vector of length zero has no direction and is refused. The expected text shows z as
  // -0.000000 for an input of 0, so the sign of z is already flipped when the message is made.
  EXPECT_EQ(logging([&] { return set(context, 0, 0, 0, 0, 0, 0, 0, 1, 0); }), 2001);
  EXPECT_EQ(logged(),
            "kyxAudio_SetListenerVectors: Invalid listener orientation: forward=(0.000000, 0.000000, -0.000000) "
            "up=(0.000000, 1.000000, -0.000000)\n");
  // A NaN in the position is replaced by 0 and the call succeeds, whereas the infinity further
  // down is refused. The forward vector (0, 0, 2) is scaled to unit length and reads back as (0,
  // 0, 1).
  ASSERT_EQ(set(context, std::nanf(""), 1, 2, 0, 0, 2, 0, 1, 0), 0);
  // Filled in the setter's order: position, forward, up, three floats each.
  float v[9];
  ASSERT_EQ(get(context, v, v + 1, v + 2, v + 3, v + 4, v + 5, v + 6, v + 7, v + 8), 0);
  const float expected[9] = {0, 1, 2, 0, 0, 1, 0, 1, 0};
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(v[i], expected[i], 1e-6f) << i;
  EXPECT_EQ(set(context, std::numeric_limits<float>::infinity(), 0, 0, 0, 0, -1, 0, 1, 0), 2001);
  float radius = 0;
  ASSERT_EQ(FLAT(kyxAudio_GetHeadRadius)(context, &radius), 0);
  // Read before anything sets it, so 0.093 is the radius a new context starts with.
  EXPECT_FLOAT_EQ(radius, 0.093f);
  ASSERT_EQ(FLAT(kyxAudio_SetHeadRadius)(context, 0.08f), 0);
  ASSERT_EQ(FLAT(kyxAudio_GetHeadRadius)(context, &radius), 0);
  EXPECT_FLOAT_EQ(radius, 0.08f);
}

}  // namespace
