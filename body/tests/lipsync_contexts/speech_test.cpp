// Both lip-sync providers on generated speech the networks never heard.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>

#include "speech_support.h"

using lipsync_test::run;
using lipsync_test::visemeAt;
using lipsync_test::makeContext;
using lipsync_test::name;
using lipsync_test::Provider;

// Speech and silence are scored apart, so that easy silent blocks cannot lift the share of speech
// recognised.
TEST(LipSyncSpeech, StrongestVisemeFollowsHeldOutSpeech) {
  for (const int rate : {16000, 48000}) {
    const auto audio = lipsync_test::phrases(lipsync_speech::heldOutPhrases(), rate, 160);
    for (const Provider p : {Provider::Classic, Provider::Network, Provider::NetworkWithLaughter}) {
      for (std::int32_t format = 0; format < 4; ++format) {
        // A new context for each format, so nothing carries over from the previous run.
        auto context = makeContext(p, rate);
        const auto results = run(*context, audio, format);
        int speech = 0, hits = 0, silence = 0, silentHits = 0;
        std::array<int, kLipSyncVisemes> counts{};
        for (const auto& r : results) {
          // The answer describes sound from delay milliseconds ago, so the label is looked up that
          // much earlier. At 48000 Hz, a block ending at sample 4800 with a delay of 50 is
          // compared with sample 2400. The first blocks may land before the audio, which visemeAt
          // treats as silence.
          const int expected = visemeAt(audio, static_cast<std::int64_t>(r.end) - std::int64_t{r.delay} * rate / 1000);
          // Phonemes without a viseme count neither for nor against the provider.
          if (expected < 0) continue;
          if (expected == 0) {
            ++silence;
            silentHits += r.strongest == 0;
            continue;
          }
          ++speech;
          ++counts[expected];
          hits += r.strongest == expected;
        }
        // Were there no speech blocks, this would be NaN, which fails the comparison below instead
        // of passing it.
        const double rateReached = static_cast<double>(hits) / speech;
        // What a constant answer of the commonest expected viseme would score. It is printed for
        // comparison and not asserted.
        const double chance = static_cast<double>(*std::max_element(counts.begin(), counts.end())) / speech;
        std::printf("%s at %d Hz, format %d: %.1f%% of speech frames (chance %.1f%%), %.1f%% of silence\n", name(p),
                    rate, format, 100.0 * rateReached, 100.0 * chance, 100.0 * silentHits / silence);
        EXPECT_GE(rateReached, 0.4) << name(p) << " " << rate << " " << format;
        EXPECT_GE(static_cast<double>(silentHits) / silence, 0.8) << name(p) << " " << rate << " " << format;
      }
    }
  }
}

// Covers each of the hundred blocks, the first included, with no allowance for settling.
TEST(LipSyncSpeech, SilenceGivesSil) {
  for (const Provider p : {Provider::Classic, Provider::Network, Provider::NetworkWithLaughter}) {
    auto context = makeContext(p, 16000);
    lipsync_speech::LabelledAudio quiet;
    quiet.sampleRate = 16000;
    quiet.appendSilence(1.0, 0.0f, 1);
    for (const auto& r : run(*context, quiet, kyxLipSyncAudioDataType_F32_Mono)) {
      ASSERT_EQ(r.strongest, 0) << name(p) << " at " << r.end;
    }
  }
}

TEST(LipSyncSpeech, SustainedSoundsGiveTheirVisemes) {
  struct Case {
    const char* phonemes;
    int viseme;
  };
  // The double brackets make espeak-ng read phoneme codes instead of words. The numbers are viseme
  // indices, as in BlockResult::strongest.
  const Case cases[] = {{"[[A::::::]]", 10}, {"[[E::::::]]", 11}, {"[[i::::::]]", 12}, {"[[O::::::]]", 13},
                        {"[[u::::::]]", 14}, {"[[s::::::]]", 7},  {"[[f::::::]]", 2},  {"[[mmmmmmmm]]", 1}};
  for (const int rate : {16000, 48000}) {
    for (const Provider p : {Provider::Classic, Provider::Network}) {
      for (const Case& c : cases) {
        const auto audio = lipsync_test::phrases({c.phonemes}, rate, 80);
        auto context = makeContext(p, rate);
        const auto results = run(*context, audio, kyxLipSyncAudioDataType_F32_Mono);
        // The middle half of the sound, where it is steady.
        std::uint64_t first = 0, last = 0;
        // Finds the first mark that is not a pause and the first pause after it. Zero can stand
        // for "not found yet" because phrases puts silence before the sound, so its mark lies
        // later.
        for (const auto& m : audio.marks) {
          if (m.name != "_" && first == 0) first = m.sample;
          if (m.name == "_" && first != 0 && last == 0 && m.sample > first) last = m.sample;
        }
        ASSERT_GT(last, first) << c.phonemes;
        // A sound from sample 8000 to 24000 is scored from 12000 to 20000, which leaves out the
        // transitions at both ends.
        const std::uint64_t from = first + (last - first) / 4, to = last - (last - first) / 4;
        int frames = 0, hits = 0;
        std::string seen;
        for (const auto& r : results) {
          const auto at = static_cast<std::int64_t>(r.end) - std::int64_t{r.delay} * rate / 1000;
          if (at < static_cast<std::int64_t>(from) || at > static_cast<std::int64_t>(to)) continue;
          ++frames;
          hits += r.strongest == c.viseme;
          seen += " " + std::to_string(r.strongest);
        }
        // Half the frames must match, compared without division: 7 of 13 passes, 6 of 13 does not.
        EXPECT_GE(hits * 2, frames) << name(p) << " " << rate << " " << c.phonemes << ": " << hits << " of " << frames
                                    << ", visemes" << seen;
      }
    }
  }
}

TEST(LipSyncSpeech, LaughterScoresAboveHalfOnlyWhileLaughing) {
  for (const int rate : {16000, 48000}) {
    lipsync_speech::LabelledAudio audio = lipsync_test::phrases({lipsync_speech::heldOutPhrases()[1]}, rate, 160);
    // Taken after the phrase's closing silence, so the laughter starts exactly here. It is
    // generated at the target rate because phrases has already resampled the rest.
    const std::uint64_t onset = audio.samples.size();
    audio.append(lipsync_speech::laughter(3.0, rate, 1234), 0.8f);
    const std::uint64_t end = audio.samples.size();
    audio.appendSilence(1.0, 0.0f, 2);
    auto context = makeContext(Provider::NetworkWithLaughter, rate);
    int laughing = 0, laughHits = 0, other = 0, otherHits = 0;
    for (const auto& r : run(*context, audio, kyxLipSyncAudioDataType_S16_Mono)) {
      // The half second after the onset and the one after the end belong to neither group, which
      // gives the score time to rise and fall. The delay is not subtracted here.
      if (r.end > onset + rate / 2 && r.end <= end) {
        ++laughing;
        laughHits += r.laughter > 0.5f;
      } else if (r.end < onset || r.end > end + rate / 2) {
        ++other;
        otherHits += r.laughter < 0.5f;
      }
    }
    std::printf("laughter at %d Hz: %.1f%% of laughing frames above 0.5, %.1f%% of others below\n", rate,
                100.0 * laughHits / laughing, 100.0 * otherHits / other);
    // Integer arithmetic rounds the bound down: 255 frames need 229 hits. A score of exactly 0.5
    // is a hit in neither group.
    EXPECT_GE(laughHits, laughing * 9 / 10) << rate;
    EXPECT_GE(otherHits, other * 9 / 10) << rate;
  }
}
