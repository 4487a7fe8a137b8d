#pragma once
// Runs lip-sync contexts over labelled speech, block by block, in every sample format.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lipsync/lip_sync_context.h"
#include "speech_corpus.h"

namespace lipsync_test {

enum class Provider { Classic, Network, NetworkWithLaughter };

// A context of the provider, initialised at the rate with 10 ms blocks.
std::unique_ptr<kyxLipSyncContextBase> makeContext(Provider p, int rate);
const char* name(Provider p);

struct BlockResult {
  std::uint64_t end = 0;  // samples fed so far
  int strongest = 0;      // viseme with the largest weight
  float laughter = 0.0f;
  std::int32_t delay = 0;
  std::int32_t result = 0;
};

// Feeds 10 ms blocks of audio in the given format (stereo carries the signal in
// both channels at different gains).
std::vector<BlockResult> run(kyxLipSyncContextBase& context, const lipsync_speech::LabelledAudio& audio,
                             std::int32_t format);

// The viseme of espeak-ng's phoneme at a sample (SIL before the audio), -1 if none.
int visemeAt(const lipsync_speech::LabelledAudio& audio, std::int64_t sample);

// Speech with silence around every phrase, at the given rate.
lipsync_speech::LabelledAudio phrases(const std::vector<std::string>& texts, int sampleRate, int wordsPerMinute);

}  // namespace lipsync_test
