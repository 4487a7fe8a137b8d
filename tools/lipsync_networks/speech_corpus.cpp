/*
 * Makes labelled speech and laughter: mono float samples with phoneme marks, where a mark names
 * the sound from its sample up to the next mark. A request to speak goes to Festival or to
 * espeak-ng, which hands samples and phoneme events back through collect. trainingCorpus joins
 * spoken sentences with silences at varied gains and then resamples the whole, while laughter is
 * built from sines and noise. Noise is drawn from seeded sequences, so that it repeats from run to
 * run. Code that adds samples or marks must keep the marks in ascending order, as phonemeAt
 * searches them by bisection.
 */
#include "speech_corpus.h"

#include "festival_speech.h"
#include "random_sequence.h"

#include <espeak-ng/speak_lib.h>
#include <samplerate.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <numbers>
#include <stdexcept>

namespace lipsync_speech {

namespace {

const std::string kSilence = "_";

// What one utterance gathers while espeak-ng runs. It lives on the stack of espeakSpeech and
// reaches the callback as user_data.
struct Collected {
  std::vector<float> samples;
  std::vector<PhonemeMark> marks;
};

// espeak-ng calls this repeatedly during one synthesis, so it appends. The event list ends with a
// terminator entry, which carries user_data even when there are no other events. Returning 0 tells
// the engine to go on.
int collect(short* wav, int count, espeak_EVENT* events) {
  auto* out = static_cast<Collected*>(events->user_data);
  for (int i = 0; i < count; ++i) out->samples.push_back(static_cast<float>(wav[i]) / 32768.0f);
  for (espeak_EVENT* e = events; e->type != espeakEVENT_LIST_TERMINATED; ++e) {
    if (e->type != espeakEVENT_PHONEME) continue;
    // The id is a fixed-size field that a long name can fill without a terminator, hence the
    // bounded length.
    const std::string name(e->id.string, strnlen(e->id.string, sizeof e->id.string));
    const std::uint64_t at = static_cast<std::uint64_t>(std::max(e->sample, 0));
    // Two phonemes at the same sample would leave the first with no length, so the later one
    // replaces it.
    if (!out->marks.empty() && out->marks.back().sample == at) out->marks.pop_back();
    // Pause mnemonics of any length, such as "_:", are stored under the one silence name.
    out->marks.push_back({at, name.starts_with("_") ? kSilence : name});
  }
  return 0;
}

void initialiseSpeech() {
  static std::once_flag once;
  std::call_once(once, [] {
    // On success the call returns the engine's sample rate, so a single comparison covers both a
    // failed start and an unexpected rate. If it throws, the once flag stays unset and the next
    // utterance tries again.
    if (espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_PHONEME_EVENTS) != kSpeechRate) {
      throw std::runtime_error("espeak-ng did not start at 22050 Hz");
    }
    espeak_SetSynthCallback(collect);
  });
}

// A seed of the C library's random numbers fixed by the utterance alone. espeak-ng's
// breathy variants draw their noise from rand(), which other code in the process
// draws from too (the audio client espeak-ng links, on its first start under a
// HOME); seeded just before each utterance, its samples depend on nothing outside
// what the process speaks.
unsigned utteranceSeed(const std::string& voice, const std::string& text) {
  std::uint32_t hash = 2166136261u;
  for (const std::string* part : {&voice, &text}) {
    for (unsigned char c : *part) hash = (hash ^ c) * 16777619u;
    // Mixes in a separator after each part, a byte that UTF-8 text cannot contain, so voice "ab"
    // with text "c" hashes a different sequence from "a" with "bc".
    hash = (hash ^ 0xffu) * 16777619u;
  }
  return hash;
}

LabelledAudio espeakSpeech(const std::string& voice, const std::string& text, int wordsPerMinute, int pitch) {
  initialiseSpeech();
  if (espeak_SetVoiceByName(voice.c_str()) != EE_OK) throw std::runtime_error("espeak-ng has no voice " + voice);
  Collected collected;
  // Voice and parameters are global to the engine, so they are set before each utterance instead
  // of relying on what the last one left.
  espeak_SetParameter(espeakRATE, wordsPerMinute, 0);
  espeak_SetParameter(espeakPITCH, pitch, 0);
  std::srand(utteranceSeed(voice, text));
  // The size includes the terminator. espeakPHONEMES makes the engine read text inside [[ ]] as
  // phoneme mnemonics, which the held sounds in trainingSentences depend on.
  if (espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8 | espeakPHONEMES, nullptr,
                   &collected) !=
      EE_OK) {
    throw std::runtime_error("espeak-ng could not speak: " + text);
  }
  // Waits until the engine is done before the collected vectors are moved out.
  espeak_Synchronize();
  LabelledAudio audio;
  audio.samples = std::move(collected.samples);
  audio.marks = std::move(collected.marks);
  return audio;
}

}  // namespace

const std::string& LabelledAudio::phonemeAt(std::uint64_t sample) const {
  // Finds the first mark after the sample and steps back one. With marks at 0 and 100, samples 0
  // to 99 get the first name and 100 the second. A sample before the first mark counts as silence.
  auto it = std::upper_bound(marks.begin(), marks.end(), sample,
                             [](std::uint64_t s, const PhonemeMark& m) { return s < m.sample; });
  return it == marks.begin() ? kSilence : std::prev(it)->name;
}

void LabelledAudio::appendSilence(double seconds, float noiseLevel, std::uint32_t seed) {
  // The mark must go in before the samples, while samples.size() is still where the silence
  // starts.
  marks.push_back({samples.size(), kSilence});
  const auto count = static_cast<std::size_t>(seconds * sampleRate);
  Random random{seed};
  for (std::size_t i = 0; i < count; ++i) samples.push_back(noiseLevel * random.between(-1.0f, 1.0f));
}

// Shifts the other audio's marks by the length so far. Nothing is converted, so both must have the
// same sample rate. Until the other's first mark, the last mark already here stays in force.
void LabelledAudio::append(const LabelledAudio& other, float gain) {
  const std::uint64_t offset = samples.size();
  for (const PhonemeMark& m : other.marks) marks.push_back({m.sample + offset, m.name});
  for (float s : other.samples) samples.push_back(gain * s);
}

LabelledAudio speak(const std::string& text, int wordsPerMinute) { return espeakSpeech("en-us", text, wordsPerMinute, 50); }

// Festival takes the texts as one batch and is not given the pitch; espeak-ng speaks them one by
// one.
std::vector<LabelledAudio> speak(const Voice& voice, const std::vector<std::string>& texts, int rate, int pitch) {
  if (voice.synthesizer == Voice::Synthesizer::Festival) return festivalSpeech(voice.name, texts, rate);
  std::vector<LabelledAudio> spoken;
  for (const std::string& text : texts) spoken.push_back(espeakSpeech(voice.name, text, rate, pitch));
  return spoken;
}

// The RMS level in dB over samples at or above the floor, so pauses do not pull it down: half the
// samples at 0.1 and half at zero give -20 dB, not -23. Audio with no such sample gives -200,
// which avoids a division by zero.
double activeLevel(const LabelledAudio& audio) {
  constexpr double kFloor = 3.1622776601683794e-4;  // -70 dBFS
  double sum = 0.0;
  std::size_t count = 0;
  for (float s : audio.samples) {
    if (std::abs(s) < kFloor) continue;
    sum += static_cast<double>(s) * s;
    ++count;
  }
  return count == 0 ? -200.0 : 10.0f * std::log10(static_cast<float>(sum / static_cast<double>(count)));
}

void setLevel(LabelledAudio& audio, double dbfs) {
  // The difference in dB as an amplitude factor: from -26 to -20 is 6 dB, a gain of about 2.
  const float gain = std::pow(10.0f, static_cast<float>(dbfs - activeLevel(audio)) / 20.0f);
  for (float& s : audio.samples) s *= gain;
}

void addNoise(LabelledAudio& audio, double dbfs, bool pink, std::uint32_t seed) {
  // Uniform noise in [-1, 1) has an RMS of 1 / sqrt(3); the pink filter's gain
  // is near 1 / 4.4 of its input's.
  const float rms = std::pow(10.0f, static_cast<float>(dbfs) / 20.0f);
  // Undoes both RMS factors so that the noise lands near the level asked for. At -40 dB, rms is
  // 0.01 and scale is about 0.0173 for white noise and 0.076 for pink.
  const float scale = rms * 1.7320508f * (pink ? 4.4f : 1.0f);
  float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f;
  Random random{seed};
  for (float& s : audio.samples) {
    float n = random.between(-1.0f, 1.0f);
    if (pink) {
      // Three one-pole low-pass filters with different corners, summed with some of the raw noise,
      // approximate a pink spectrum. Their states must carry over from sample to sample.
      b0 = 0.99765f * b0 + n * 0.0990460f;
      b1 = 0.96300f * b1 + n * 0.2965164f;
      b2 = 0.57000f * b2 + n * 1.0526913f;
      n = (b0 + b1 + b2 + n * 0.1848f) * 0.25f;
    }
    s += scale * n;
  }
}

LabelledAudio resample(const LabelledAudio& audio, int sampleRate) {
  const double ratio = static_cast<double>(sampleRate) / audio.sampleRate;
  LabelledAudio out;
  out.sampleRate = sampleRate;
  // Room for the rounded-up length and a few more frames; the buffer is cut to what the converter
  // really produced afterwards.
  out.samples.resize(static_cast<std::size_t>(std::ceil(audio.samples.size() * ratio)) + 16);
  SRC_DATA data{};
  data.data_in = audio.samples.data();
  data.input_frames = static_cast<long>(audio.samples.size());
  data.data_out = out.samples.data();
  data.output_frames = static_cast<long>(out.samples.size());
  data.src_ratio = ratio;
  if (const int error = src_simple(&data, SRC_SINC_FASTEST, 1); error != 0) {
    throw std::runtime_error(src_strerror(error));
  }
  out.samples.resize(static_cast<std::size_t>(data.output_frames_gen));
  for (const PhonemeMark& m : audio.marks) {
    // Marks scale by the same ratio as the samples: from 22050 to 48000 Hz, a mark at 2205 moves
    // to 4800.
    out.marks.push_back({static_cast<std::uint64_t>(std::llround(m.sample * ratio)), m.name});
  }
  return out;
}

// The position of a sentence matters: trainingCorpus derives its speaking rate, gain and preceding
// silence from the index, so an insertion changes those of all later sentences.
const std::vector<std::string>& trainingSentences() {
  static const std::vector<std::string> sentences = {
      "The quick brown fox jumps over the lazy dog.",
      "She sells sea shells by the sea shore.",
      "Peter Piper picked a peck of pickled peppers.",
      "How much wood would a woodchuck chuck.",
      "Five fine fresh fish for you.",
      "We all love to play in the warm summer rain.",
      "Thank you for thinking of those three things.",
      "My mother made a marvellous meal of beans and bread.",
      "Judge the church by the cheerful children.",
      "Zebras and zoo keepers visit the azure lake.",
      "Red lorries and yellow lorries rolled along the road.",
      "Good cooks can get great cakes quickly.",
      "Ah, oh, you, eat, it, air, owe, ooh.",
      "Father saw a large dog walk across the yard.",
      "Please measure the pleasure of the treasure.",
      "Nine new nurses need nice new names.",
      "The thin thief thought through the theory.",
      "Very valuable vases were found in the valley.",
      "Bob bought a big blue balloon at the beach.",
      "Could you bring me a cup of hot coffee now.",
      "I see the meaning in each of these teams.",
      "The boat floated slowly over the cold ocean.",
      "Who knew the moon would loom so soon.",
      "Sit still and listen to this little pin.",
      "Cats and bats sat on a flat black mat.",
      "Eight great apes ate the grapes today.",
      "Sure, she shall wash the shiny dishes.",
      "Go home and look at the good book.",
      "Many people walked along the winding river path.",
      "Speak softly and keep the secret safe.",
      "Aaaah. Eeeee. Ooooo. Mmmmm. Ssssss. Fffff.",
      "Our hour of power is almost over.",
      "[[A::::]] [[E::::]] [[i::::]] [[O::::]] [[u::::]] [[oU::::]] [[I::::]] [[V::::]]",
      "[[s::::]] [[f::::]] [[S::::]] [[v::::]] [[z::::]] [[mmmmmm]] [[nnnnnn]] [[T::::]]",
      "[[f::]] [[s::]] [[f::]] [[A::]] [[f::]] [[O::]] [[f::]] [[E::]] [[f::]]",
      "[[O::::::]] [[f::::::]] [[u::::::]] [[f::::::]] [[mmmmmmmm]] [[O::::::]] [[f::::::]]",
      // Sounds held on their own, which espeak-ng renders unlike the same sounds
      // between others.
      "[[f::::]]", "[[s::::]]", "[[mmmmmm]]", "[[O::::]]", "[[u::::]]", "[[A::::]]", "[[E::::]]", "[[i::::]]",
      "[[v::::]]", "[[S::::]]", "[[z::::]]", "[[T::::]]", "[[nnnnnn]]", "[[oU::::]]", "[[I::::]]", "[[V::::]]",
  };
  return sentences;
}

const std::vector<std::string>& heldOutPhrases() {
  static const std::vector<std::string> phrases = {
      "A big fat cat sat upon the soft warm seat.",
      "Please feed the sheep before the moon is full.",
      "Water flows past the old mill in the morning.",
  };
  return phrases;
}

const std::vector<Voice>& heldOutVoices() {
  static const std::vector<Voice> voices = {
      {Voice::Synthesizer::Espeak, "en-029+f4"},
      {Voice::Synthesizer::Espeak, "en-us-nyc+m6"},
      {Voice::Synthesizer::Espeak, "en-gb-x-gbcwmd+klatt4"},
      {Voice::Synthesizer::Festival, "ked_diphone"},
  };
  return voices;
}

const std::vector<Voice>& festivalVoices() {
  static const std::vector<Voice> voices = {
      {Voice::Synthesizer::Festival, "kal_diphone"},
      {Voice::Synthesizer::Festival, "ked_diphone"},
      {Voice::Synthesizer::Festival, "cmu_us_slt_arctic_hts"},
  };
  return voices;
}

LabelledAudio trainingCorpus(int sampleRate) {
  // Spoken once per process and kept, so a call for another sample rate reuses the speech. The
  // speaking rate cycles through 130, 155, 180 and 205 words per minute.
  static const std::vector<LabelledAudio> spoken = [] {
    std::vector<LabelledAudio> all;
    const auto& sentences = trainingSentences();
    for (std::size_t i = 0; i < sentences.size(); ++i) all.push_back(speak(sentences[i], 130 + 25 * static_cast<int>(i % 4)));
    return all;
  }();
  LabelledAudio corpus;
  corpus.sampleRate = kSpeechRate;
  for (std::size_t i = 0; i < spoken.size(); ++i) {
    // Gains spread over +-12 dB so that level does not decide the class.
    const double db = -12.0 + 24.0 * std::fmod(0.6180339887 * static_cast<double>(i + 1), 1.0);
    // Gaps alternate between digital silence and faint noise, so both occur under the silence
    // label.
    corpus.appendSilence(0.35, i % 2 == 0 ? 0.0f : 0.0005f, static_cast<std::uint32_t>(i + 1));
    corpus.append(spoken[i], static_cast<float>(std::pow(10.0, db / 20.0)));
  }
  corpus.appendSilence(0.35, 0.0f, 0);
  // Resampling comes after the joining, so samples and marks of the whole corpus are scaled
  // together.
  return sampleRate == kSpeechRate ? corpus : resample(corpus, sampleRate);
}

// Bursts of a harmonic tone over breath noise, under a single "laugh" mark that phonemeClass maps
// to +BREATH+. The draws from random follow a fixed order, so moving one changes all the samples
// after it.
LabelledAudio laughter(double seconds, int sampleRate, std::uint32_t seed) {
  LabelledAudio audio;
  audio.sampleRate = sampleRate;
  audio.marks.push_back({0, "laugh"});
  const auto count = static_cast<std::size_t>(seconds * sampleRate);
  audio.samples.resize(count);
  Random random{seed};
  double burstPhase = 0.0;
  double pitchPhase = 0.0;
  double burstRate = 5.0;
  double breath = 0.0;
  for (std::size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / sampleRate;
    burstPhase += burstRate / sampleRate;
    if (burstPhase >= 1.0) {
      burstPhase -= 1.0;
      // Draws the next burst's rate from 4 up to 6 per second. It changes only when the phase
      // wraps, where the envelope is close to zero.
      burstRate = 4.0 + 2.0 * (random.between(-1.0f, 1.0f) * 0.5 + 0.5);
    }
    const double envelope = std::pow(std::max(0.0, std::sin(std::numbers::pi * burstPhase)), 2.0);
    // The pitch sways by 60 Hz around 260 and falls by 40 Hz within each burst, so it stays
    // between 160 and 320 Hz.
    const double f0 = 260.0 + 60.0 * std::sin(2.0 * std::numbers::pi * 0.7 * t) - 40.0 * burstPhase;
    // Summing the phase step by step keeps the wave continuous while f0 changes; computing it as
    // f0 * t would make it jump.
    pitchPhase += f0 / sampleRate;
    double voiced = 0.0;
    for (int h = 1; h <= 8; ++h) voiced += std::sin(2.0 * std::numbers::pi * h * pitchPhase) / h;
    breath = 0.7 * breath + 0.3 * random.between(-1.0f, 1.0f);
    // The tone vanishes between bursts, but the 0.3 keeps some breath noise there.
    audio.samples[i] = static_cast<float>(0.25 * envelope * voiced + 0.08 * (0.3 + envelope) * breath);
  }
  return audio;
}

}  // namespace lipsync_speech
