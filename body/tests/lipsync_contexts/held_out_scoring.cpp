/*
 * Measures how well a provider's strongest viseme per block follows labelled synthetic speech.
 * heldOutSpeech joins the phrases of one voice, and evaluate resamples them and runs them clean,
 * under noise and as noise alone, each time through a new context so that no state carries over.
 * score compares the answers with the phoneme labels; it has to settle the lag first, because the
 * later figures read the labels at that lag. describe turns the result into a line of text, and
 * floorsOf pairs its figures with the least values they may have.
 */
#include "held_out_scoring.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>

#include "lipsync/phoneme_tables.h"
#include "phoneme_map.h"

namespace lipsync_test {

namespace {

using lipsync_speech::LabelledAudio;

constexpr double kSpeechDbfs = -20.0;
constexpr double kPauseSeconds = 0.7;
constexpr double kFloorLevels[] = {-90.0, -80.0, -70.0, -60.0, -50.0};

// Runs of silence and of speech over the audio, for distances to the other kind.
struct Runs {
  std::vector<std::uint64_t> starts;  // ascending; the first is 0
  std::vector<bool> silent;
  std::uint64_t end = 0;

  // Neighbouring marks of the same kind merge into one run, and audio before the first mark counts
  // as silence. With a first spoken mark at sample 11200, starts is {0, 11200} and silent is
  // {true, false}. The marks must be in ascending order, and at() needs at least one run.
  explicit Runs(const LabelledAudio& audio) : end(audio.samples.size()) {
    for (const auto& m : audio.marks) {
      const bool s = lipsync_speech::phonemeClass(m.name) == "SIL";
      if (starts.empty() && m.sample > 0) {
        starts.push_back(0);
        silent.push_back(true);
      }
      if (!silent.empty() && silent.back() == s) continue;
      starts.push_back(m.sample);
      silent.push_back(s);
    }
  }
  // Whether the sample is silent, and its distance in samples to the other kind.
  std::pair<bool, std::uint64_t> at(std::uint64_t t) const {
    // upper_bound finds the first run that starts after t, so the one before it contains t. With
    // starts {0, 100, 250} and t = 120, i is 1, the distances are 20 and 130, and 20 is returned.
    const auto i = static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), t) - starts.begin()) - 1;
    // The ends of the audio are not changes of kind, so a side without a neighbour must never be
    // the nearer one.
    constexpr auto kFar = std::numeric_limits<std::uint64_t>::max();
    const std::uint64_t before = i == 0 ? kFar : t - starts[i];
    const std::uint64_t after = i + 1 == starts.size() ? kFar : starts[i + 1] - t;
    return {silent[i], std::min(before, after)};
  }
};

// Viseme 0 is also the answer for silence, so a provider that falls silent on p, b or m counts as
// having closed lips.
bool closed(int v) { return v == 0 || v == 1; }
bool open(int v) { return v == 10 || v == 11 || v == 13; }

// An empty count gives 0 instead of a division by zero.
double share(int hits, int count) { return count == 0 ? 0.0 : static_cast<double>(hits) / count; }

// Speech-frame accuracy with the labels taken lag milliseconds before each frame's end.
double accuracyAt(const LabelledAudio& audio, const std::vector<BlockResult>& results, int lagMs, double* constant) {
  int hits = 0, count = 0;
  std::array<int, kLipSyncVisemes> counts{};
  for (const auto& r : results) {
    // At 16000 Hz a lag of 70 ms is 1120 samples, so a block ending at 16000 is compared with the
    // label at 14880. The sum is signed because early blocks can fall before the start.
    const int expected = visemeAt(audio, static_cast<std::int64_t>(r.end) - std::int64_t{lagMs} * audio.sampleRate / 1000);
    if (expected <= 0) continue;
    ++count;
    ++counts[expected];
    hits += r.strongest == expected;
  }
  // The score of always giving the most frequent viseme: 30 of 200 speech frames would make 0.15.
  if (constant != nullptr) *constant = share(*std::max_element(counts.begin(), counts.end()), count);
  return share(hits, count);
}

Figures score(const LabelledAudio& audio, const std::vector<BlockResult>& results) {
  Figures f;
  f.statedMs = results.back().delay;
  double best = -1.0;
  // Tries 51 lags. The strict comparison keeps the smallest lag among equals, and starting best at
  // -1 lets the first lag count even when its accuracy is 0.
  for (int lag = -100; lag <= 400; lag += 10) {
    const double a = accuracyAt(audio, results, lag, nullptr);
    if (a > best) {
      best = a;
      f.lagMs = lag;
    }
  }
  f.accuracy = accuracyAt(audio, results, f.lagMs, &f.constant);
  const Runs runs(audio);
  // Blocks close to a change between silence and speech are left out of these two shares. At 16000
  // Hz silence must be 2400 samples away from speech, and speech 480 samples away from silence.
  const std::uint64_t far = 150 * static_cast<std::uint64_t>(audio.sampleRate) / 1000;
  const std::uint64_t inside = 30 * static_cast<std::uint64_t>(audio.sampleRate) / 1000;
  int quiet = 0, quietHits = 0, spoken = 0, spokenHits = 0, pbm = 0, vowels = 0;
  int closedPbm = 0, closedVowel = 0, openVowel = 0, openPbm = 0;
  for (const auto& r : results) {
    const std::int64_t t = static_cast<std::int64_t>(r.end) - std::int64_t{f.lagMs} * audio.sampleRate / 1000;
    // A negative position would wrap to a huge one in the unsigned cast below.
    if (t < 0) continue;
    const auto [silent, distance] = runs.at(static_cast<std::uint64_t>(t));
    if (silent && distance >= far) {
      ++quiet;
      quietHits += r.strongest == 0;
    } else if (!silent && distance >= inside) {
      ++spoken;
      spokenHits += r.strongest != 0;
    }
    // The lip figures take every spoken block, including those too near a change for the speech
    // share.
    if (silent) continue;
    const std::string cls = lipsync_speech::phonemeClass(audio.phonemeAt(static_cast<std::uint64_t>(t)));
    if (cls == "P" || cls == "B" || cls == "M") {
      ++pbm;
      closedPbm += closed(r.strongest);
      openPbm += open(r.strongest);
    } else if (open(LipSync::visemeOfPhoneme(cls))) {
      ++vowels;
      closedVowel += closed(r.strongest);
      openVowel += open(r.strongest);
    }
  }
  f.silence = share(quietHits, quiet);
  f.speech = share(spokenHits, spoken);
  f.closedOnPbm = share(closedPbm, pbm);
  f.closedOnOpen = share(closedVowel, vowels);
  f.openOnOpen = share(openVowel, vowels);
  f.openOnPbm = share(openPbm, pbm);
  return f;
}

}  // namespace

LabelledAudio heldOutSpeech(const lipsync_speech::Voice& voice) {
  const bool festival = voice.synthesizer == lipsync_speech::Voice::Synthesizer::Festival;
  const auto spoken = lipsync_speech::speak(voice, lipsync_speech::heldOutPhrases(), festival ? 100 : 160, 50);
  LabelledAudio audio;
  audio.sampleRate = spoken.front().sampleRate;
  for (const auto& phrase : spoken) {
    // A pause goes before each phrase and one more after the last, so neighbouring phrases are one
    // pause apart.
    audio.appendSilence(kPauseSeconds, 0.0f, 1);
    audio.append(phrase, 1.0f);
  }
  audio.appendSilence(kPauseSeconds, 0.0f, 1);
  lipsync_speech::setLevel(audio, kSpeechDbfs);
  return audio;
}

Evaluation evaluate(const LabelledAudio& native, Provider p, const Setting& setting) {
  Evaluation e;
  const LabelledAudio clean = lipsync_speech::resample(native, setting.rate);
  LabelledAudio noisy = clean;
  lipsync_speech::addNoise(noisy, -60.0, false, 7);
  auto context = makeContext(p, setting.rate);
  e.clean = score(clean, run(*context, clean, setting.format));
  auto noisyContext = makeContext(p, setting.rate);
  // score finds a lag of its own for the noisy run, which may differ from the clean one.
  e.noisySilence = score(noisy, run(*noisyContext, noisy, setting.format)).silence;
  for (std::size_t i = 0; i < std::size(kFloorLevels); ++i) {
    LabelledAudio floor;
    floor.sampleRate = setting.rate;
    floor.appendSilence(2.0, 0.0f, 1);
    lipsync_speech::addNoise(floor, kFloorLevels[i], false, 11 + static_cast<std::uint32_t>(i));
    auto fresh = makeContext(p, setting.rate);
    int sil = 0;
    const auto results = run(*fresh, floor, setting.format);
    for (const auto& r : results) sil += r.strongest == 0;
    e.floors[i] = share(sil, static_cast<int>(results.size()));
    e.worstFloor = std::min(e.worstFloor, e.floors[i]);
  }
  return e;
}

std::string describe(const std::string& where, const Evaluation& e) {
  const Figures& f = e.clean;
  char line[640];
  std::snprintf(line, sizeof line,
                "%-44s silence %5.1f%% (noise floor %5.1f%%, floor alone worst %5.1f%%, -90..-50 dBFS %.0f %.0f %.0f %.0f "
                "%.0f%%), speech %5.1f%%, accuracy %5.1f%% (constant %5.1f%%), closed on pbm %5.1f%% / open vowels "
                "%5.1f%%, open on open vowels %5.1f%% / pbm %5.1f%%, lag %d ms (stated %d ms)",
                where.c_str(), 100 * f.silence, 100 * e.noisySilence, 100 * e.worstFloor, 100 * e.floors[0],
                100 * e.floors[1], 100 * e.floors[2], 100 * e.floors[3], 100 * e.floors[4], 100 * f.speech,
                100 * f.accuracy, 100 * f.constant, 100 * f.closedOnPbm, 100 * f.closedOnOpen, 100 * f.openOnOpen,
                100 * f.openOnPbm, f.lagMs, f.statedMs);
  return line;
}

// Accuracy and the lip figures have relative floors: with a constant share of 0.15, accuracy must
// reach 0.25. The last two entries bound the lag from both sides: for a stated delay of 80 ms it
// must lie between -45 and 125 ms.
std::vector<Floor> floorsOf(const Evaluation& e) {
  const Figures& f = e.clean;
  return {
      {"silence", f.silence, 0.9},
      {"silence under a noise floor", e.noisySilence, 0.9},
      {"noise floor alone, worst", e.worstFloor, 0.9},
      {"speech", f.speech, 0.8},
      {"accuracy", f.accuracy, f.constant + 0.1},
      {"closed lips on p, b, m", f.closedOnPbm, f.closedOnOpen + 0.2},
      {"open lips on open vowels", f.openOnOpen, f.openOnPbm + 0.2},
      {"lag after the stated delay, ms", static_cast<double>(f.lagMs - f.statedMs), -125.0},
      {"lag before the stated delay, ms", static_cast<double>(f.statedMs - f.lagMs), -45.0},
  };
}

}  // namespace lipsync_test
