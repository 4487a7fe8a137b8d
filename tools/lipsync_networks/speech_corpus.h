#pragma once
// Speech made with espeak-ng (labelled with its phoneme events) and festival
// (labelled with its utterances' segments): the corpus of the lip-sync network
// generator and the speech of the lip-sync tests.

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

// A synthetic speaker: an espeak-ng voice with its variant ("en-gb+f3") or a
// festival voice ("kal_diphone").
struct Voice {
  enum class Synthesizer { Espeak, Festival } synthesizer = Synthesizer::Espeak;
  std::string name;
};

// Speaks each text with the voice. Rate: words per minute for espeak-ng, the
// duration stretch (percent of the voice's own durations) for festival; pitch:
// espeak-ng's 0-100 base pitch (ignored by festival). Festival's segments are
// marked with the matching espeak-ng mnemonics.
std::vector<LabelledAudio> speak(const Voice& voice, const std::vector<std::string>& texts, int rate, int pitch);

// RMS level in dBFS over the samples louder than -70 dBFS.
double activeLevel(const LabelledAudio& audio);
// Scales the audio so that its active level is the given dBFS.
void setLevel(LabelledAudio& audio, double dbfs);
// Adds white (or pink) noise of the given RMS dBFS under the whole audio.
void addNoise(LabelledAudio& audio, double dbfs, bool pink, std::uint32_t seed);

// Resamples audio and its marks to another rate.
LabelledAudio resample(const LabelledAudio& audio, int sampleRate);

// Sentences the networks are fitted on, and phrases kept apart for tests.
const std::vector<std::string>& trainingSentences();
const std::vector<std::string>& heldOutPhrases();

// Voices the tests speak with and the networks never hear: espeak-ng languages
// and variants, and a festival voice, none of them in the corpus.
const std::vector<Voice>& heldOutVoices();

// Every festival voice of the project's packages, held out or not.
const std::vector<Voice>& festivalVoices();

// The training corpus: every sentence at varied rates and gains (+-12 dB), with
// silence between them, at the given sample rate.
LabelledAudio trainingCorpus(int sampleRate);

// Synthetic laughter: voiced bursts at 4-6 Hz with breath noise, "laugh" marks.
LabelledAudio laughter(double seconds, int sampleRate, std::uint32_t seed);

}  // namespace lipsync_speech
