#pragma once
// Visemes as the networks' training classes, and the output class that stands
// for each viseme in a network's own class table.

#include <cstdint>

#include "speech_corpus.h"

namespace lipsync_networks {

inline constexpr int kVisemeClasses = 15;

// The viseme sounding at a sample, -1 where the phoneme has none.
int visemeLabel(const lipsync_speech::LabelledAudio& audio, std::uint64_t sample);

// The first of the 47 phoneme classes that shows the viseme.
int phonemeOfViseme(int viseme);

}  // namespace lipsync_networks
