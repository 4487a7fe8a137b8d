/*
 * Takes tests from text to results they can score: phrases makes labelled audio, run feeds it to a
 * context from makeContext, and visemeAt tells which viseme the labels expect at a sample. The
 * context must be made at the audio's rate, because makeContext and run each derive the block
 * length as rate / 100. Results carry the delay uncorrected, so callers subtract it before asking
 * visemeAt.
 */
#include "speech_support.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "lipsync/phoneme_tables.h"
#include "phoneme_map.h"

namespace lipsync_test {

std::unique_ptr<kyxLipSyncContextBase> makeContext(Provider p, int rate) {
  std::unique_ptr<kyxLipSyncContextBase> c;
  if (p == Provider::Classic) {
    c = std::make_unique<kyxLipSyncContextMain>();
  } else {
    c = std::make_unique<kyxLipSyncContextOther>(p == Provider::NetworkWithLaughter);
  }
  // A block is 160 samples at 16000 Hz and 480 at 48000 Hz. The check is non-fatal because ASSERT
  // macros cannot be used in a function that returns a value.
  EXPECT_EQ(c->Init(rate, rate / 100, nullptr), 0);
  return c;
}

const char* name(Provider p) {
  return p == Provider::Classic ? "classic" : p == Provider::Network ? "network" : "network+laughter";
}

std::vector<BlockResult> run(kyxLipSyncContextBase& context, const lipsync_speech::LabelledAudio& audio,
                             std::int32_t format) {
  const std::size_t block = static_cast<std::size_t>(audio.sampleRate / 100);
  std::vector<float> visemes(kLipSyncVisemes);
  kyxLipSyncFrame frame;
  frame.visemes = visemes.data();
  frame.visemesLength = kLipSyncVisemes;
  std::vector<float> floats(2 * block);
  std::vector<std::int16_t> shorts(2 * block);
  std::vector<BlockResult> results;
  const bool stereo = format == kyxLipSyncAudioDataType_S16_Stereo || format == kyxLipSyncAudioDataType_F32_Stereo;
  const bool integer = format == kyxLipSyncAudioDataType_S16_Mono || format == kyxLipSyncAudioDataType_S16_Stereo;
  // Only whole blocks are fed: 1650 samples at 16000 Hz give ten blocks, and the last 50 samples
  // are dropped.
  for (std::size_t at = 0; at + block <= audio.samples.size(); at += block) {
    for (std::size_t i = 0; i < block; ++i) {
      const float s = audio.samples[at + i];
      const float left = stereo ? 0.7f * s : s;
      // The gains 0.7 and 1.3 average to 1, so the mean of both channels is the mono signal. The
      // louder side can pass full scale: 0.8 becomes 1.04, which the 16-bit copy clamps to 32767
      // and the float copy keeps.
      const float right = 1.3f * s;
      const std::size_t l = stereo ? 2 * i : i;
      floats[l] = left;
      shorts[l] = static_cast<std::int16_t>(std::clamp(left * 32767.0f, -32768.0f, 32767.0f));
      if (stereo) {
        floats[l + 1] = right;
        shorts[l + 1] = static_cast<std::int16_t>(std::clamp(right * 32767.0f, -32768.0f, 32767.0f));
      }
    }
    const void* data = integer ? static_cast<const void*>(shorts.data()) : static_cast<const void*>(floats.data());
    BlockResult r;
    r.result = stereo ? context.processStereoFrame(data, static_cast<std::int32_t>(block), format, frame)
                      : context.processFrame(data, static_cast<std::int32_t>(block), format, frame);
    r.end = at + block;
    // Read before the next block reuses the buffer. Equal weights go to the lowest index, so
    // all-zero weights count as 0.
    r.strongest = static_cast<int>(std::max_element(visemes.begin(), visemes.end()) - visemes.begin());
    r.laughter = frame.laughterScore;
    r.delay = frame.frameDelay;
    results.push_back(r);
  }
  return results;
}

int visemeAt(const lipsync_speech::LabelledAudio& audio, std::int64_t sample) {
  if (sample < 0) return 0;
  return LipSync::visemeOfPhoneme(lipsync_speech::phonemeClass(audio.phonemeAt(static_cast<std::uint64_t>(sample))));
}

lipsync_speech::LabelledAudio phrases(const std::vector<std::string>& texts, int sampleRate, int wordsPerMinute) {
  lipsync_speech::LabelledAudio audio;
  for (const auto& text : texts) {
    audio.appendSilence(0.4, 0.0f, 1);
    audio.append(lipsync_speech::speak(text, wordsPerMinute), 1.0f);
  }
  audio.appendSilence(0.4, 0.0f, 1);
  return lipsync_speech::resample(audio, sampleRate);
}

}  // namespace lipsync_test
