#pragma once
// Speech made with espeak-ng, labelled with its phoneme events: the corpus of the
// lip-sync network generator and the speech of the lip-sync tests.

#include <cstdint>
#include <string>
#include <vector>

namespace lipsync_speech {

inline constexpr int kSpeechRate = 22050;

// One phoneme (by its espeak-ng mnemonic) from its first sample on; silences are "_".
struct PhonemeMark {
  std::uint64_t sample = 0;
  std::string name;
};

struct LabelledAudio {
  int sampleRate = kSpeechRate;
  std::vector<float> samples;
  std::vector<PhonemeMark> marks;  // ascending samples

  // The mnemonic sounding at a sample ("_" before the first mark).
  const std::string& phonemeAt(std::uint64_t sample) const;
  void appendSilence(double seconds, float noiseLevel, std::uint32_t seed);
  void append(const LabelledAudio& other, float gain);
};

// Speaks text with the fixed voice at the given rate in words per minute; text
// within [[ ]] is read as phoneme mnemonics.
LabelledAudio speak(const std::string& text, int wordsPerMinute);

// Resamples audio and its marks to another rate.
LabelledAudio resample(const LabelledAudio& audio, int sampleRate);

// Sentences the networks are fitted on, and phrases kept apart for tests.
const std::vector<std::string>& trainingSentences();
const std::vector<std::string>& heldOutPhrases();

// The training corpus: every sentence at varied rates and gains (+-12 dB), with
// silence between them, at the given sample rate.
LabelledAudio trainingCorpus(int sampleRate);

// Synthetic laughter: voiced bursts at 4-6 Hz with breath noise, "laugh" marks.
LabelledAudio laughter(double seconds, int sampleRate, std::uint32_t seed);

}  // namespace lipsync_speech
