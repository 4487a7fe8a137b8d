/*
 * Mixes one step of a pair in a single walk over its entries. For each entry the block counter of
 * the source decides what can be read, the update stamp decides whether the gain fades in or out,
 * and the samples are then ramped into channel 0. The read position and expected block kept in the
 * entry carry over to the next step.
 */
#include "rendering/source_mixing.h"

#include <algorithm>

#include "rendering/render_mixing.h"

namespace kyxa {

bool mixPairSources(RenderPair& pair, std::uint64_t channels, std::uint64_t frames, float seconds,
                    const RenderFadeTimes& fades) {
  if (!pair.mix.resize(std::max(pair.mixChannels, channels), frames)) return false;
  if (pair.mix.channels() > 1) pair.mix.clearRegion(1, pair.mix.channels() - 1, 0, frames);
  float* out = pair.mix.channel(0);
  bool first = true;
  for (std::uint32_t i = 0; i < pair.entries.size();) {
    PairSourceEntry& entry = pair.entries[i];
    SourceRenderState& state = *entry.state;
    if (entry.generation != state.generation) {
      // The index stays put, because another unvisited entry may now sit in this slot.
      pair.entries.removeAt(i);
      continue;
    }
    const std::uint32_t written = state.blockCounter;
    if (entry.expectedBlock < written) {  // catch up with the newest block
      entry.expectedBlock = written;
      entry.readPosition = 0;
    }
    // Once block 7 is used up the entry expects 8, so it adds nothing until the counter gets
    // there.
    const bool available = written >= entry.expectedBlock;
    const std::uint64_t count =
        available && state.frames > entry.readPosition ? std::min(frames, state.frames - entry.readPosition) : 0;
    const bool stale = entry.lastUpdate < pair.lastUpdate;
    if (stale) {
      // Set only when the fade-out begins; setting it on each step would keep restarting the fade.
      if (entry.gain.target != 0.0f) entry.gain.remaining = fades.sourceOut;
      entry.gain.target = 0.0f;
    }
    entry.gain.startFade(fades.sourceIn, fades.sourceOut);
    const float from = entry.gain.current;
    const float to = entry.gain.advance(seconds);
    // With 128 of 512 frames on hand, a ramp from 0 to 1 stops at 0.25, which keeps its slope.
    const float reached = from + (to - from) * (float(count) / float(frames));
    const float* in = count ? state.input.channel(0) + entry.readPosition : nullptr;
    if (first) {
      copyRamped(out, in, count, from, reached);
      // The first entry overwrites the old contents, so the frames it cannot supply must be zeroed
      // here.
      std::fill(out + count, out + frames, 0.0f);
      first = false;
    } else {
      addRamped(out, in, count, from, reached);
    }
    if (stale && entry.gain.silent()) {
      if (state.pairReferences) --state.pairReferences;
      pair.entries.removeAt(i);
      continue;
    }
    entry.readPosition += count;
    if (available && entry.readPosition >= state.frames) {
      ++entry.expectedBlock;
      entry.readPosition = 0;
    }
    ++i;
  }
  if (first) std::fill(out, out + frames, 0.0f);
  return true;
}

}  // namespace kyxa
