/*
 * Speaks the training sentences with many synthetic voices and turns the recordings into labelled
 * streams at three sample rates. Most speech goes from the synthesizer into a hash, then through
 * optional augmentation, pauses, level, room and noise, and last through resampling into one
 * stream per rate. The closing set of held sounds skips those changes, and noise floors are made
 * without speech. One random sequence and one sentence counter run through the whole build, so an
 * added draw or voice shifts what comes after it.
 */
#include "voice_corpus.h"

#include "augmentation.h"
#include "network_manifest.h"
#include "random_sequence.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace lipsync_networks {

namespace {

using lipsync_speech::LabelledAudio;
using lipsync_speech::Random;
using lipsync_speech::Voice;

constexpr int kRates[] = {16000, 44100, 48000};
// Sentences each espeak-ng voice speaks, in turn through the sentence list.
constexpr std::size_t kSentencesPerVoice = 6;
// Plain-text sentences (festival reads no phoneme mnemonics).
constexpr std::size_t kPlainSentences = 32;
// The sounds held on their own that close the sentence list.
constexpr std::size_t kHeldSounds = 16;
constexpr std::size_t kHeldPerVoice = 3;

// Pairs every language with every variant; the 5 languages and 14 variants of the training list
// give 70 voices.
std::vector<Voice> espeakVoices(const std::vector<const char*>& languages, const std::vector<const char*>& variants) {
  std::vector<Voice> voices;
  for (const char* language : languages) {
    for (const char* variant : variants) {
      voices.push_back({Voice::Synthesizer::Espeak, std::string(language) + (*variant ? "+" : "") + variant});
    }
  }
  return voices;
}

std::vector<Voice> trainingVoices() {
  return espeakVoices({"en-us", "en", "en-gb-scotland", "en-gb-x-gbclan", "en-gb-x-rp"},
                      {"", "m1", "m2", "m3", "m4", "m5", "m7", "f1", "f2", "f3", "f5", "klatt", "klatt2", "klatt3"});
}

// The languages also occur in training, but neither variant does.
std::vector<Voice> validationVoices() { return espeakVoices({"en-us", "en-gb-scotland"}, {"m8", "klatt5"}); }



// A small room: four feedback combs and two all-pass stages (Schroeder), mixed
// under the dry signal.
void addRoom(LabelledAudio& audio, float wet, float reverberationSeconds) {
  const float combMs[] = {29.7f, 37.1f, 41.1f, 43.7f};
  std::vector<float> out(audio.samples.size(), 0.0f);
  for (float ms : combMs) {
    const auto delay = static_cast<std::size_t>(ms * 0.001f * static_cast<float>(audio.sampleRate));
    // This gain lets each comb fall by 60 dB in reverberationSeconds: at 29.7 ms and 0.5 s it is
    // about 0.66 per pass.
    const float g = std::pow(10.0f, -3.0f * ms * 0.001f / reverberationSeconds);
    std::vector<float> line(audio.samples.size(), 0.0f);
    for (std::size_t i = 0; i < line.size(); ++i) {
      line[i] = audio.samples[i] + (i >= delay ? g * line[i - delay] : 0.0f);
      out[i] += 0.25f * line[i];
    }
  }
  // Each all-pass stage spreads the echoes in time without colouring them, and the swap hands the
  // first stage's output to the second.
  for (float ms : {5.0f, 1.7f}) {
    const auto delay = static_cast<std::size_t>(ms * 0.001f * static_cast<float>(audio.sampleRate));
    constexpr float g = 0.7f;
    std::vector<float> y(out.size(), 0.0f);
    for (std::size_t i = 0; i < out.size(); ++i) {
      const float xd = i >= delay ? out[i - delay] : 0.0f;
      const float yd = i >= delay ? y[i - delay] : 0.0f;
      y[i] = -g * out[i] + xd + g * yd;
    }
    out.swap(y);
  }
  // The wet signal is added last because the combs read the dry samples. The tail ends with the
  // buffer, whose length does not grow.
  for (std::size_t i = 0; i < out.size(); ++i) audio.samples[i] += wet * out[i];
}

// One spoken sentence as heard: a pause before and after, a level, a room, a
// noise floor under all of it.
LabelledAudio heard(const LabelledAudio& spoken, Random& random) {
  LabelledAudio audio;
  audio.sampleRate = spoken.sampleRate;
  audio.appendSilence(random.between(0.35f, 0.8f), 0.0f, 0);
  audio.append(spoken, 1.0f);
  audio.appendSilence(random.between(0.3f, 0.8f), 0.0f, 0);
  const float level = random.between(-40.0f, -6.0f);
  // The level is set before the room and noise are added, so neither counts towards it.
  lipsync_speech::setLevel(audio, level);
  if (random.next() % 3 == 0) addRoom(audio, random.between(0.1f, 0.35f), random.between(0.15f, 0.5f));
  if (random.next() % 4 != 0) {
    // The noise stays at least 25 dB under the chosen level: at -40 dBFS it is capped at -65,
    // while above -20 the drawn range already ensures it.
    const float noise = std::min(random.between(-90.0f, -45.0f), level - 25.0f);
    lipsync_speech::addNoise(audio, noise, random.next() % 2 == 0, random.next());
  }
  return audio;
}

// Noise alone over a few seconds, all of it silence.
LabelledAudio noiseFloor(int sampleRate, float dbfs, bool pink, Random& random) {
  LabelledAudio audio;
  audio.sampleRate = sampleRate;
  audio.appendSilence(random.between(1.0f, 2.5f), 0.0f, 0);
  lipsync_speech::addNoise(audio, dbfs, pink, random.next());
  return audio;
}

// Every heard sentence of the speakers (each changed as another speaker and
// microphone would, for training), grouped into one stream per sample rate in turn.
void addStreams(const std::vector<LabelledAudio>& sentences, bool augment, Random& random,
                std::vector<LabelledAudio>& streams) {
  std::vector<LabelledAudio> byRate(std::size(kRates));
  for (std::size_t i = 0; i < sentences.size(); ++i) {
    // The rate is drawn at random for each sentence, so the streams differ in length and a rate
    // may get none.
    const std::size_t r = random.next() % std::size(kRates);
    const LabelledAudio spoken = augment ? augmented(sentences[i], random) : sentences[i];
    LabelledAudio one = lipsync_speech::resample(heard(spoken, random), kRates[r]);
    byRate[r].sampleRate = kRates[r];
    byRate[r].append(one, 1.0f);
  }
  for (auto& stream : byRate) {
    if (!stream.samples.empty()) streams.push_back(std::move(stream));
  }
}

// Only the samples are hashed, not the marks, and callers do it before any augmentation or
// resampling.
void addSamples(Sha256& hash, const LabelledAudio& spoken) {
  hash.add(spoken.samples.data(), spoken.samples.size() * sizeof(float));
}

bool heldOut(const Voice& voice) {
  const auto& held = lipsync_speech::heldOutVoices();
  return std::any_of(held.begin(), held.end(), [&](const Voice& h) { return h.name == voice.name; });
}

std::vector<LabelledAudio> spokenBy(const std::vector<Voice>& voices, std::size_t perVoice, std::size_t& turn,
                                    Random& random, Sha256& hash) {
  const auto& sentences = lipsync_speech::trainingSentences();
  std::vector<LabelledAudio> spoken;
  for (const Voice& voice : voices) {
    if (heldOut(voice)) throw std::logic_error("a held-out voice is in the corpus: " + voice.name);
    std::vector<std::string> texts;
    // turn carries on from voice to voice: the first takes sentences 0 to 5, the next 6 to 11,
    // wrapping at the end of the list.
    for (std::size_t k = 0; k < perVoice; ++k) texts.push_back(sentences[turn++ % sentences.size()]);
    // And sounds held on their own, which nothing around them explains.
    for (std::size_t k = 0; k < kHeldPerVoice; ++k) {
      // turn has already moved past this voice's sentences, so the first training voice has turn 6
      // and takes held sounds 2, 3 and 4; the second has 12 and takes 4, 5 and 6.
      texts.push_back(sentences[sentences.size() - kHeldSounds + (kHeldPerVoice * turn + k) % kHeldSounds]);
    }
    const auto wpm = static_cast<int>(random.between(80.0f, 230.0f));
    const auto pitch = static_cast<int>(random.between(25.0f, 75.0f));
    for (auto& a : lipsync_speech::speak(voice, texts, wpm, pitch)) {
      addSamples(hash, a);
      spoken.push_back(std::move(a));
    }
  }
  return spoken;
}

}  // namespace

VoiceCorpus buildVoiceCorpus(bool festival, bool augment) {
  VoiceCorpus corpus;
  Random random{20261219u};
  std::size_t turn = 0;
  Sha256 espeakHash, festivalHash;
  addStreams(spokenBy(trainingVoices(), kSentencesPerVoice, turn, random, espeakHash), augment, random, corpus.training);
  const auto& sentences = lipsync_speech::trainingSentences();
  for (const Voice& voice : lipsync_speech::festivalVoices()) {
    // Held-out voices are skipped here because the check in spokenBy does not cover this path.
    if (!festival || heldOut(voice)) continue;
    for (const int stretch : {85, 115}) {
      std::vector<std::string> texts;
      // Two stretches of 16 texts use 32 successive turns, so each festival voice speaks every
      // plain sentence once.
      for (std::size_t k = 0; k < kPlainSentences / 2; ++k) texts.push_back(sentences[turn++ % kPlainSentences]);
      const auto said = lipsync_speech::speak(voice, texts, stretch, 50);
      for (const LabelledAudio& a : said) addSamples(festivalHash, a);
      addStreams(said, augment, random, corpus.training);
    }
  }
  // The held sounds once more in the plain voice, slow and clean, at every rate.
  for (const int rate : kRates) {
    // Each rate gets a fresh reading at newly drawn speeds, joined at kSpeechRate and resampled as
    // a whole.
    LabelledAudio held;
    held.sampleRate = lipsync_speech::kSpeechRate;
    for (std::size_t k = sentences.size() - kHeldSounds; k < sentences.size(); ++k) {
      held.appendSilence(0.4, 0.0f, 0);
      const LabelledAudio said = lipsync_speech::speak(sentences[k], static_cast<int>(random.between(80.0f, 160.0f)));
      addSamples(espeakHash, said);
      held.append(said, 1.0f);
    }
    held.appendSilence(0.4, 0.0f, 0);
    corpus.training.push_back(lipsync_speech::resample(held, rate));
  }
  // Noise floors from -95 to -45 dBFS, white and pink, each heard by a fresh chain.
  for (int i = 0; i < 22; ++i) {
    // Integer division gives each level to two streams, white then pink: i = 0 and 1 centre on -95
    // dBFS, 20 and 21 on -45.
    const float dbfs = -95.0f + 5.0f * static_cast<float>(i / 2) + random.between(-2.0f, 2.0f);
    corpus.training.push_back(noiseFloor(kRates[i % std::size(kRates)], dbfs, i % 2 == 1, random));
  }
  addStreams(spokenBy(validationVoices(), 8, turn, random, espeakHash), false, random, corpus.validation);
  // The digest is read only now because the validation voices add to it too.
  corpus.espeakSpeechHash = espeakHash.hex();
  corpus.festivalSpeechHash = festivalHash.hex();
  for (int i = 0; i < 4; ++i) {
    // The levels are fixed at -90, -76, -62 and -48 dBFS.
    corpus.validation.push_back(noiseFloor(kRates[i % std::size(kRates)], -90.0f + 14.0f * static_cast<float>(i), i % 2 == 0, random));
  }
  double seconds = 0.0;
  for (const auto& s : corpus.training) seconds += static_cast<double>(s.samples.size()) / s.sampleRate;
  std::printf("corpus: %zu training streams, %.0f s\n", corpus.training.size(), seconds);
  return corpus;
}

}  // namespace lipsync_networks
