#pragma once
// Speech from festival, run as a batch process: each text's waveform and the
// phone segments of its utterance.

#include <string>
#include <vector>

#include "speech_corpus.h"

namespace lipsync_speech {

// Speaks every text with the festival voice (its name without "voice_"), its
// durations stretched to the given percent.
std::vector<LabelledAudio> festivalSpeech(const std::string& voice, const std::vector<std::string>& texts,
                                          int stretchPercent);

}  // namespace lipsync_speech
