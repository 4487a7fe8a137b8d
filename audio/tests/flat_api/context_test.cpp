/*
 * Pins the life of a context through the flat interface, from creation and initialisation to
 * rendering, shut-down and destruction, by result code and often by the exact text on standard
 * error. A call whose text matters runs inside logging(), and logged() then holds the text of the
 * latest such call, so a text check has to follow its own call directly. Contexts created by hand
 * are pushed into contexts, which hands them to the fixture to destroy. An answer of 0 is success,
 * 2001 a refusal, 2005 a context that is not initialised and 2019 one that already is.
 */
#include <cmath>
#include <limits>

#include "flat_fixture.h"

namespace {

using ContextApi = FlatApi;

// One context takes all the rows in turn, so a refused configuration must not spoil it for the
// next row.
TEST_F(ContextApi, InitialisationChecksTheConfiguration) {
  struct Case {
    kyxAudioFlatConfiguration configuration;
    int32_t code;
    const char* message;
  };
  // Each refused row breaks one rule, and its text must match exactly, double spaces included. At
  // a rate of 16000, 32768 samples last 2.048 seconds, printed as 2, although that length lies
  // within 128 to 65536.
  const Case cases[] = {
      {{16, 2, 48000, 256, 0}, 2001, "kyxAudio_InitializeContext: Bad configuration version\n"},
      {{20, 0, 48000, 256, 0}, 2001, "kyxAudio_InitializeContext: MaxNumSources must be > 0\n"},
      {{20, 2, 15999, 256, 0}, 2001, "kyxAudio_InitializeContext: Invalid sample rate: 15999! (Expected range 16000 - 48000)\n"},
      {{20, 2, 48000, 127, 0}, 2001, "kyxAudio_InitializeContext: Invalid buffer length: 127! (Expected range 128 - 65536)\n"},
      {{20, 2, 16000, 32768, 0}, 2001,
       "kyxAudio_InitializeContext: Invalid buffer length:  2 seconds! (Must be less than  1 seconds)\n"},
      {{20, 2, 16000, 128, 0}, 0, ""},
      {{20, 2, 48000, 48000, 0}, 0, ""},
      {{20, 1, 48000, 256, 0x10}, 0, ""},
  };
  auto create = FLAT(kyxAudio_CreateContext);
  auto initialise = FLAT(kyxAudio_InitializeContext);
  auto shutdown = FLAT(kyxAudio_ShutdownContext);
  kyxAudioFlatContext* context = nullptr;
  ASSERT_EQ(create(&context, nullptr), 0);
  contexts.push_back(context);
  for (const Case& c : cases) {
    EXPECT_EQ(logging([&] { return initialise(context, &c.configuration); }), c.code) << c.message;
    EXPECT_EQ(logged(), c.message);
    // Needed after an accepted row, because a context still initialised would answer 2019 to the
    // next one. The result is not checked, as a refused row leaves nothing initialised.
    shutdown(context);
  }
  EXPECT_EQ(logging([&] { return initialise(context, nullptr); }), 2001);
  EXPECT_EQ(logged(), "kyxAudio_InitializeContext: Invalid parameter\n");
}

// A second initialisation without a shut-down is refused and leaves the context as it was.
TEST_F(ContextApi, SecondInitialisationChangesNothing) {
  kyxAudioFlatContext* context = createContext(2);
  ASSERT_NE(context, nullptr);
  ASSERT_EQ(FLAT(kyxAudio_SetAudioSourcePos)(context, 1, 1, 2, 3), 0);
  // Differs from the running setup in voices, rate and block length.
  const kyxAudioFlatConfiguration more = configuration(4, 44100, 512);
  EXPECT_EQ(logging([&] { return FLAT(kyxAudio_InitializeContext)(context, &more); }), 2019);
  EXPECT_EQ(logged(), "kyxAudio_InitializeContext: Context already initialized\n");
  float x = 0, y = 0, z = 0;
  ASSERT_EQ(FLAT(kyxAudio_GetAudioSourcePos)(context, 1, &x, &y, &z), 0);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 2);
  EXPECT_EQ(z, 3);
  std::vector<float> left(256), right(256), input(256, 0.5f);
  uint32_t status = 0;
  auto spatialize = FLAT(kyxAudio_SpatializeMonoSourceLR);
  EXPECT_EQ(spatialize(context, 1, &status, left.data(), right.data(), input.data()), 0);
  // Voice 2 would exist if the four voices had been taken over, so its refusal shows that the
  // context still has two.
  EXPECT_EQ(logging([&] { return spatialize(context, 2, &status, left.data(), right.data(), input.data()); }), 2001);
}

TEST_F(ContextApi, RendererCallsWaitForInitialisationAndShutDownTwice) {
  kyxAudioFlatContext* context = nullptr;
  ASSERT_EQ(FLAT(kyxAudio_CreateContext)(&context, nullptr), 0);
  contexts.push_back(context);
  std::vector<float> left(256), right(256), input(256, 0.5f), ambi(4 * 256);
  uint32_t status = 0;
  auto spatialize = FLAT(kyxAudio_SpatializeMonoSourceLR);
  auto position = FLAT(kyxAudio_SetAudioSourcePos);
  auto mixIn = FLAT(kyxAudio_MixInSharedReverbLR);
  auto listener = FLAT(kyxAudio_SetListenerVectors);
  auto model = FLAT(kyxAudio_SetReflectionModel);
  // Runs before the first initialisation and after each round's shut-downs, so both states must
  // give the same answers.
  auto check = [&] {
    EXPECT_EQ(logging([&] { return spatialize(context, 0, &status, left.data(), right.data(), input.data()); }), 2005);
    EXPECT_EQ(logged(), "kyxAudio_SpatializeMonoSourceLR: KYXAudio not initialized\n");
    EXPECT_EQ(position(context, 0, 1, 2, 3), 2005);
    EXPECT_EQ(mixIn(context, &status, left.data(), right.data()), 2005);
    EXPECT_EQ(FLAT(kyxAudio_ProcessSharedReverbAmbi)(context, &status, ambi.data()), 2005);
    EXPECT_EQ(listener(context, 0, 0, 0, 0, 0, -1, 0, 1, 0), 2005);
    EXPECT_EQ(model(context, 1), 2005);
  };
  check();
  const kyxAudioFlatConfiguration config = configuration(2, 48000, 256);
  auto shutdown = FLAT(kyxAudio_ShutdownContext);
  // The second round shows that a context can be initialised again after a shut-down. With two
  // voices the valid indices are 0 and 1, which makes 2 the first one out of range.
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(FLAT(kyxAudio_InitializeContext)(context, &config), 0);
    EXPECT_EQ(spatialize(context, 0, &status, left.data(), right.data(), input.data()), 0);
    EXPECT_EQ(logging([&] { return spatialize(context, 2, &status, left.data(), right.data(), input.data()); }), 2001);
    EXPECT_EQ(logged(), "kyxAudio_SpatializeMonoSourceLR: Sound index out of range\n");
    EXPECT_EQ(shutdown(context), 0);
    // Shutting down twice in a row is allowed and answers 0 again.
    EXPECT_EQ(shutdown(context), 0);
    check();
  }
}

// The context is created without a configuration and never initialised, so switches can be read
// and set before any initialisation.
TEST_F(ContextApi, SwitchesStartWithDistanceGainsOnly) {
  kyxAudioFlatContext* context = nullptr;
  ASSERT_EQ(FLAT(kyxAudio_CreateContext)(&context, nullptr), 0);
  contexts.push_back(context);
  auto isEnabled = FLAT(kyxAudio_IsEnabled);
  auto enable = FLAT(kyxAudio_Enable);
  for (int i = 1; i <= 11; ++i) {
    // -1 is neither on nor off, so a query that answers 0 without writing its output fails the
    // check below.
    int32_t value = -1;
    ASSERT_EQ(isEnabled(context, i, &value), 0);
    EXPECT_EQ(value, i == 10 ? 1 : 0) << i;
  }
  // Switch 6 can be queried but not turned on, and its refusal logs nothing, whereas 12 is refused
  // with a message.
  EXPECT_EQ(logging([&] { return enable(context, 6, 1); }), 2001);
  EXPECT_EQ(logged(), "");
  EXPECT_EQ(logging([&] { return enable(context, 12, 1); }), 2001);
  EXPECT_EQ(logged(), "kyxAudio_Enable: Invalid parameter\n");
  EXPECT_EQ(enable(context, 3, 1), 0);
  int32_t value = 0;
  EXPECT_EQ(isEnabled(context, 3, &value), 0);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(isEnabled(context, 6, &value), 0);
  EXPECT_EQ(value, 0);
}

TEST_F(ContextApi, UnitScaleVersionAndCounters) {
  kyxAudioFlatContext* context = createContext();
  ASSERT_NE(context, nullptr);
  auto setScale = FLAT(kyxAudio_SetUnitScale);
  auto getScale = FLAT(kyxAudio_GetUnitScale);
  float scale = 0;
  // A scale other than 1 goes in first, so the 1.0 read back below must come from the call with
  // zero.
  EXPECT_EQ(setScale(context, 0.01f), 0);
  EXPECT_EQ(logging([&] { return setScale(context, 0); }), 0);
  EXPECT_EQ(logged(), "kyxAudio_SetUnitScale: Ignoring invalid unit scale: 0.0, setting to default 1.0\n");
  EXPECT_EQ(getScale(context, &scale), 0);
  EXPECT_EQ(scale, 1.0f);
  // Zero is replaced and answers 0, but a scale this large is an error and leaves the stored one
  // alone.
  EXPECT_EQ(logging([&] { return setScale(context, 1e11f); }), 2001);
  EXPECT_NE(logged().find("Invalid unit scale: "), std::string::npos);
  EXPECT_EQ(getScale(context, &scale), 0);
  EXPECT_EQ(scale, 1.0f);

  // 1.91.0 gives 10000 + 9100 + 0 = 19100; a patch left unwritten at -1 would give 19099.
  int32_t major = 0, minor = 0, patch = -1;
  EXPECT_STREQ(FLAT(kyxAudio_GetVersion)(&major, &minor, &patch), "1.91.0");
  EXPECT_EQ(major * 10000 + minor * 100 + patch, 19100);

  auto counter = FLAT(kyxAudio_GetPerformanceCounter);
  int64_t count = 0;
  double microseconds = 0;
  EXPECT_EQ(counter(context, 0, &count, &microseconds), 2001);  // switch 5 off
  ASSERT_EQ(FLAT(kyxAudio_Enable)(context, 5, 1), 0);
  std::vector<float> left(256), right(256), input(256, 0.25f);
  uint32_t status = 0;
  for (int i = 0; i < 3; ++i)
    ASSERT_EQ(FLAT(kyxAudio_SpatializeMonoSourceLR)(context, 0, &status, left.data(), right.data(), input.data()), 0);
  EXPECT_EQ(counter(context, 0, &count, &microseconds), 0);
  // One count for each of the three blocks spatialised since switch 5 went on.
  EXPECT_EQ(count, 3);
  EXPECT_GT(microseconds, 0.0);
  EXPECT_EQ(counter(context, 2, &count, &microseconds), 2001);
  EXPECT_EQ(FLAT(kyxAudio_ResetPerformanceCounter)(context, 0), 0);
  EXPECT_EQ(counter(context, 0, &count, &microseconds), 0);
  EXPECT_EQ(count, 0);

  auto period = FLAT(kyxAudio_SetSourceUpdatePeriod);
  EXPECT_EQ(logging([&] { return period(context, std::nanf("")); }), 2001);
  EXPECT_EQ(logged(), "");
  EXPECT_EQ(period(context, 1.0f), 0);
  EXPECT_EQ(FLAT(kyxAudio_SetPropagationQuality)(context, 2.5f), 2001);
  EXPECT_EQ(FLAT(kyxAudio_SetPropagationQuality)(context, 2.0f), 0);

  // 33 floats take 132 bytes, not a multiple of 16, yet the start must still be aligned to 16
  // bytes.
  float* samples = FLAT(kyxAudio_AllocSamples)(33);
  ASSERT_NE(samples, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(samples) % 16, 0u);
  FLAT(kyxAudio_FreeSamples)(samples);
  EXPECT_EQ(FLAT(kyxAudio_AllocSamples)(0), nullptr);
}

TEST_F(ContextApi, DestroyingANeverInitialisedContextFreesIt) {
  kyxAudioFlatContext* context = nullptr;
  ASSERT_EQ(FLAT(kyxAudio_CreateContext)(&context, nullptr), 0);
  // Not pushed into contexts, since the fixture would then destroy it a second time.
  FLAT(kyxAudio_DestroyContext)(context);
  EXPECT_EQ(logging([&] {
              FLAT(kyxAudio_DestroyContext)(nullptr);
              // logging() stores the result of its call, so the lambda has to return a value.
              return 0;
            }),
            0);
  EXPECT_EQ(logged(), "kyxAudio_DestroyContext: Invalid parameter\n");
  EXPECT_EQ(logging([&] { return FLAT(kyxAudio_CreateContext)(nullptr, nullptr); }), 2001);
  EXPECT_EQ(logged(), "kyxAudio_CreateContextInternal: Invalid parameter\n");
}

}  // namespace
