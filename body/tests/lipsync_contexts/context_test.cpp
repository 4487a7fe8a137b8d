// Lip-sync contexts: initialisation, sample formats, overrides and provider failures.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "lipsync/lip_sync_context.h"
#include "lipsync/lip_sync_model.h"

namespace {

// The record holds a bare pointer into the vector beside it, so a copied Frame would still point
// at the original's weights. Contexts write through frame.visemes and the tests read the results
// from visemes.
struct Frame {
  std::vector<float> visemes = std::vector<float>(kLipSyncVisemes, 0.0f);
  kyxLipSyncFrame frame;
  Frame() {
    frame.visemes = visemes.data();
    frame.visemesLength = kLipSyncVisemes;
  }
};

// Records the 16-bit samples the base hands on.
struct RecordingContext final : kyxLipSyncContextBase {
  std::vector<std::int16_t> received;
  // The buffers grow only once beginInit has accepted the arguments and the size is positive, so a
  // refused Init leaves them as they were.
  std::int32_t Init(std::int32_t rate, std::int32_t size, const char*) override {
    const std::int32_t r = beginInit(rate, size, "RecordingContext");
    if (r == 0 && size > 0) growBuffers(size);
    return r;
  }
  std::int32_t Shutdown() override { return 0; }
  std::int32_t Reserved() override { return 0; }
  std::int32_t SendSignal(std::int32_t, std::int32_t, std::int32_t) override { return 0; }
  // Each call replaces what the last one stored, so received holds just the latest block and its
  // size is the sample count the base passed on.
  std::int32_t ProcessInt16(const std::int16_t* s, std::int32_t n, kyxLipSyncFrame&) override {
    received.assign(s, s + n);
    return 0;
  }
  std::int32_t ProcessFloat(const float*, std::int32_t, kyxLipSyncFrame&) override { return 0; }
  void deleteProvider() override {}
};

// A 220 Hz sine at amplitude 0.3. At 16000 Hz one cycle takes about 73 samples, so a block of 160
// holds a little over two.
std::vector<float> tone(int n, int rate) {
  std::vector<float> s(n);
  for (int i = 0; i < n; ++i) s[i] = 0.3f * static_cast<float>(std::sin(2 * 3.14159265 * 220 * i / rate));
  return s;
}

}  // namespace

TEST(LipSyncContext, InitChecksRateAndBufferSize) {
  struct Case {
    std::int32_t rate;
    std::int32_t result;
    const char* message;
  };
  // The rates sit on both sides of each limit: 0 and 384001 are refused, 1 and 384000 accepted.
  // Both contexts must print the same text, so the network context's message also names
  // kyxLipSyncContextMain.
  for (const Case& c : {Case{0, -2202, "kyxLipSyncContextMain::Init Error: Sample rate is zero.\n"},
                        Case{-1, -2202, "kyxLipSyncContextMain::Init Error: Sample rate is zero.\n"},
                        Case{384001, -2202, "kyxLipSyncContextMain::Init Error: Sample rate max is 384000.\n"},
                        Case{1, 0, ""}, Case{384000, 0, ""}}) {
    kyxLipSyncContextMain main;
    kyxLipSyncContextOther other(false);
    testing::internal::CaptureStdout();
    EXPECT_EQ(main.Init(c.rate, 160, nullptr), c.result) << c.rate;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message) << c.rate;
    // Reading a capture also ends it, so the second Init needs a capture of its own.
    testing::internal::CaptureStdout();
    EXPECT_EQ(other.Init(c.rate, 160, nullptr), c.result) << c.rate;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message) << c.rate;
    EXPECT_EQ(main.hasProvider(), c.result == 0);
    EXPECT_EQ(other.model() != nullptr, c.result == 0);
    if (c.rate == 1) {  // windows of no samples: processing ends and frames nothing
      Frame f;
      const std::vector<float> block(160, 0.5f);
      EXPECT_EQ(main.processFrame(block.data(), 160, kyxLipSyncAudioDataType_F32_Mono, f.frame), 0);
      EXPECT_EQ(other.processFrame(block.data(), 160, kyxLipSyncAudioDataType_F32_Mono, f.frame), 0);
      // The weights start at zero, so a 1 here must have been written by a call.
      EXPECT_EQ(f.visemes[0], 1.0f);  // the network context reads silence
    }
  }

  kyxLipSyncContextMain main;
  testing::internal::CaptureStdout();
  // A zero buffer size gives an error code, yet the provider is created all the same. A caller
  // can't take a non-zero result to mean that the context has no provider.
  EXPECT_EQ(main.Init(16000, 0, nullptr), -2202);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "kyxLipSyncContextMain::Init WARNING: Buffer size is bogus!\n");
  EXPECT_TRUE(main.hasProvider());
  Frame f;
  const auto audio = tone(160, 16000);
  EXPECT_EQ(main.processFrame(audio.data(), 160, kyxLipSyncAudioDataType_F32_Mono, f.frame), 0);
  // 80 stereo frames are 160 floats, which is all that audio holds. The call is refused, and the
  // frame number of 1 below shows that only the mono call was counted.
  EXPECT_EQ(main.processStereoFrame(audio.data(), 80, kyxLipSyncAudioDataType_F32_Stereo, f.frame), -2202);
  EXPECT_EQ(f.frame.frameDelay, 80);
  EXPECT_EQ(f.frame.frameNumber, 1);
}

TEST(LipSyncContext, CountsFormatsAndStereoDownMix) {
  RecordingContext context;
  ASSERT_EQ(context.Init(16000, 4, nullptr), 0);
  Frame f;
  // Four left and right pairs, averaged with rounding down and not towards zero: -65535 / 2 is
  // -32767.5 and becomes -32768, while 401 / 2 is 200.5 and becomes 200. The sum of the first pair
  // doesn't fit in 16 bits, so it has to be formed in a wider type.
  const std::int16_t stereo[] = {-32768, -32767, 100, 301, 7, 7, 0, 0};
  EXPECT_EQ(context.processStereoFrame(stereo, 0, kyxLipSyncAudioDataType_S16_Stereo, f.frame), 0);
  EXPECT_THAT(context.received, testing::ElementsAre(-32768, 200, 7, 0));
  const std::int16_t mono[] = {1, 2, 3, 4, 5, 6};
  EXPECT_EQ(context.processFrame(mono, 0, kyxLipSyncAudioDataType_S16_Mono, f.frame), 0);
  EXPECT_EQ(context.received.size(), 4u);  // a count of 0 is the buffer size
  // The stereo entry point also takes a mono format. Six samples are more than the four given to
  // Init, so the capacity grows to 6.
  EXPECT_EQ(context.processStereoFrame(mono, 6, kyxLipSyncAudioDataType_S16_Mono, f.frame), 0);
  EXPECT_EQ(context.bufferCapacity(), 6);
  testing::internal::CaptureStdout();
  context.processStereoFrame(mono, 3, 9, f.frame);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "kyxLipSyncContextBase::CopyToTempBuffer Error: unrecognized kyxLipSyncAudioDataType '9'\n");
}

TEST(LipSyncContext, OverridesAddToTheProvidersWeights) {
  kyxLipSyncContextMain main;
  ASSERT_EQ(main.Init(16000, 160, nullptr), 0);
  const auto silence = std::vector<float>(160, 0.0f);
  Frame f;
  // The first argument picks the signal: 0 turns the override of a viseme fully on and 1 takes it
  // off again. The weights change only when the next frame is processed.
  EXPECT_EQ(main.SendSignal(0, 3, 0), 0);
  main.processFrame(silence.data(), 160, kyxLipSyncAudioDataType_F32_Mono, f.frame);
  EXPECT_FLOAT_EQ(f.visemes[3], 1.0f);  // the provider gives TH nothing yet
  EXPECT_EQ(main.SendSignal(1, 3, 0), 0);
  main.processFrame(silence.data(), 160, kyxLipSyncAudioDataType_F32_Mono, f.frame);
  EXPECT_FLOAT_EQ(f.visemes[3], 0.0f);

  EXPECT_EQ(main.SendSignal(3, 10, 0), 0);  // ramp step 0.1
  // Signal 2 takes a percentage, so 50 sets a target of 0.5.
  EXPECT_EQ(main.SendSignal(2, 5, 50), 0);
  std::vector<float> ramp;
  // At 0.1 a frame the target is reached on the fifth frame. The sixth checks that the weight then
  // stays there.
  for (int i = 0; i < 6; ++i) {
    main.processFrame(silence.data(), 160, kyxLipSyncAudioDataType_F32_Mono, f.frame);
    ramp.push_back(f.visemes[5]);
  }
  EXPECT_THAT(ramp, testing::Pointwise(testing::FloatNear(1e-6f), std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.5f}));
  EXPECT_EQ(main.SendSignal(3, 101, 0), -2202);
  // Visemes run from 0 to 14, so 15 is the first index out of range. Signal 4, which sets laughter
  // in the network context, is refused by this one.
  EXPECT_EQ(main.SendSignal(0, 15, 0), -2202);
  EXPECT_EQ(main.SendSignal(4, 30, 0), -2202);
  EXPECT_EQ(main.SendSignal(5, 0, 0), -2202);
  EXPECT_EQ(static_cast<const std::int32_t*>(main.GetDescriptor())[0], 100);
}

TEST(LipSyncContext, NetworkOverridesNormaliseAndLaughterRamps) {
  kyxLipSyncContextOther other(true);
  ASSERT_EQ(other.Init(16000, 160, nullptr), 0);
  EXPECT_EQ(other.laughterDelayLength(), 0u);
  const auto silence = std::vector<float>(160, 0.0f);
  Frame f;
  EXPECT_EQ(other.SendSignal(3, 10, 0), 0);
  EXPECT_EQ(other.SendSignal(2, 5, 50), 0);  // normalised: the single override becomes 1.0
  EXPECT_EQ(other.SendSignal(4, 33, 0), 0);  // not a multiple of the 0.05 step
  std::vector<float> visemeRamp, laughter;
  // Ten steps of 0.1 bring the viseme to 1.0 at index 9. Laughter climbs by 0.05 towards 0.33,
  // reaches 0.35 on the seventh frame and then alternates, so twelve frames show both.
  for (int i = 0; i < 12; ++i) {
    other.processFrame(silence.data(), 160, kyxLipSyncAudioDataType_F32_Mono, f.frame);
    visemeRamp.push_back(f.visemes[5]);
    laughter.push_back(f.frame.laughterScore);
    EXPECT_EQ(f.frame.frameNumber, i + 1);
    EXPECT_EQ(f.frame.frameDelay, 0);
  }
  EXPECT_NEAR(visemeRamp[9], 1.0f, 1e-5f);
  EXPECT_GT(laughter[0], 0.04f);
  // The ramp passes the target and steps back and forth around it.
  EXPECT_NEAR(std::abs(laughter[11] - laughter[10]), 0.05f, 1e-4f);
  // Equal differences mean that frames 9 and 11 have the same score: the swing repeats every two
  // frames, for example 0.30, 0.35, 0.30.
  EXPECT_NEAR(laughter[11] - laughter[10], laughter[9] - laughter[10], 1e-4f);
  EXPECT_LE(*std::max_element(laughter.begin(), laughter.end()), 1.0f);
}

TEST(LipSyncContext, ProviderFailuresAnswerTheirCode) {
  // A model path that does not load leaves no provider; processing still runs.
  kyxLipSyncContextOther missing(false);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(missing.Init(16000, 160, "/nonexistent/model.json"), -2201);
  EXPECT_THAT(testing::internal::GetCapturedStdout(),
              testing::EndsWith("kyxLipSyncContextOther::Init WARNING: Failed to create context!\n"));
  EXPECT_THAT(testing::internal::GetCapturedStderr(),
              testing::HasSubstr("JSON configuration file not found for audio-based tracking"));
  Frame f;
  const auto audio = tone(160, 16000);
  // A marker value: if it is still there afterwards, the call returned 0 without touching the
  // caller's weights.
  f.visemes[2] = 0.25f;
  EXPECT_EQ(missing.processFrame(audio.data(), 160, kyxLipSyncAudioDataType_F32_Mono, f.frame), 0);
  EXPECT_EQ(f.visemes[2], 0.25f);

  // A frame record of the wrong length: the provider's error is reported, not thrown.
  kyxLipSyncContextOther other(false);
  ASSERT_EQ(other.Init(16000, 160, nullptr), 0);
  // The vector still has 15 entries, so the shorter length stays within its storage.
  f.frame.visemesLength = 14;
  testing::internal::CaptureStderr();
  EXPECT_EQ(other.processFrame(audio.data(), 160, kyxLipSyncAudioDataType_F32_Mono, f.frame), -2201);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Viseme length mismatch!\n");
}
