/*
 * Brings a render pair up to date for an update: its source entries, its route gains and its
 * direct path. Gains are mostly given a target and a remaining time here rather than a new value,
 * and switchRenderMode reads those remaining times on a later call to see whether the last switch
 * has settled. The direct path is set up by prepareDirectPath, which refreshDirectPath calls
 * before it hands the new response to the renderer.
 */
#include "rendering/pair_refresh.h"

#include <algorithm>

namespace kyxa {
namespace {

constexpr float kDirectPathReach = 1.0f;  // seconds

void fadeTo(GainRamp& gain, float target, float seconds) {
  gain.target = target;
  gain.remaining = seconds;
}

}  // namespace

bool refreshPairSource(RenderPair& pair, SourceRenderState& state, float target, std::uint32_t updateId) {
  PairSourceEntry* found = nullptr;
  for (PairSourceEntry& entry : pair.entries)
    if (entry.state == &state && entry.generation == state.generation) found = &entry;
  const bool added = !found;
  if (added) {
    PairSourceEntry entry;
    entry.state = &state;
    entry.generation = state.generation;
    entry.gain = {0.0f, 1.0f, 0.0f};
    entry.expectedBlock = state.blockCounter;
    if (!pair.entries.push(entry)) return false;
    // Counted only once the push has succeeded, so a failed append leaves the state's references
    // unchanged.
    ++state.pairReferences;
    found = &pair.entries[pair.entries.size() - 1];
  }
  found->lastUpdate = updateId;
  found->gain.target = target;
  // The count already includes the entry just added, so 1 means that nothing else refers to the
  // state.
  if (added && state.pairReferences < 2) found->gain.current = target;
  return true;
}

bool switchRenderMode(RenderPair& pair, std::uint32_t mode, const RenderFadeTimes& fades) {
  const float sample = pair.pairSampleRate > 0.0f ? 1.0f / pair.pairSampleRate : 0.0f;
  // Done before the early return below, so that a finished fade settles `previousMode` even when
  // the mode stays the same.
  if (pair.previousMode != pair.mode && pair.parametricGain.remaining < sample &&
      pair.convolutionGain.remaining < sample && pair.directGain.remaining < sample)
    pair.previousMode = pair.mode;
  pair.modeChanged = 0;
  if (mode == pair.mode) return false;
  pair.mode = mode;
  if (mode & kModeConvolution) {
    fadeTo(pair.convolutionGain, 1.0f, fades.modeSwitchIn);
    fadeTo(pair.parametricGain, 0.0f, fades.modeSwitchOut);
  } else {
    fadeTo(pair.convolutionGain, 0.0f, fades.modeSwitchOut);
    fadeTo(pair.parametricGain, 1.0f, fades.modeSwitchIn);
  }
  fadeTo(pair.directGain, (mode & kModeDirectConvolution) ? 1.0f : 0.0f, fades.directRoute);
  pair.modeChanged = 1;
  // Compared with the last settled mode, not the one just left: switching from convolution to
  // parametric and back before the fades end answers false the second time, although modeChanged
  // is 1.
  return ((pair.previousMode ^ mode) & (kModeConvolution | kModeParametric)) != 0;
}

bool prepareDirectPath(RenderPair& pair, std::uint64_t harmonics, float sampleRate,
                       const CrossoverFilterBank& crossover) {
  constexpr float kFadeTime = 0.2f, kRampTime = 0.005f;
  PathDelayRenderer& renderer = pair.directPath;
  if (renderer.ringLength() != 0) return true;
  MultiTapDelay::Config config;
  config.rows = harmonics;
  config.sampleRate = sampleRate;
  config.maxDelay = kDirectPathReach;
  if (!renderer.configure(config, kFadeTime, kRampTime)) return false;
  // Writing 0 frames allocates and clears the ring without adding samples. The mix is sized first
  // because write refuses an input with fewer channels than the ring.
  return pair.mix.resize(std::max<std::uint64_t>(pair.mix.channels(), 1), pair.mix.frames()) &&
         renderer.write(crossover, pair.mix, 0);
}

bool refreshDirectPath(RenderPair& pair, const DirectResponse& direct, float energyScale, std::uint64_t harmonics,
                       float sampleRate, const CrossoverFilterBank& crossover) {
  if (!prepareDirectPath(pair, harmonics, sampleRate, crossover)) return false;
  // A delay of 1.3 s becomes 1.0 and a negative one 0. The own rate of 0 leaves the glide to the
  // renderer's rate limit.
  PathDelayRenderer::Update update{pair.lastUpdate, energyScale, pair.freshPair != 0,
                                   std::min(std::max(direct.minimumDelay, 0.0f), kDirectPathReach), 0.0f};
  pair.directPath.updateDiffusePath(update, direct.data, direct.binCount);
  return true;
}

}  // namespace kyxa
