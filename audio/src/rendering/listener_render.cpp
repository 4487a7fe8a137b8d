/*
 * Renders one listener's source pairs into an audio block, step by step. renderListener collects
 * ordinary pairs and adds to the block, renderReadWrite collects the read-write pairs fed by one
 * source and replaces it; both fill the shared renderList_ and call renderPairs. Each step mixes
 * sources, renders parametric routes into the harmonic mix, adds the late reverberation,
 * convolves, then sums the routes and decodes the mix into the targets. Since renderList_ holds
 * the listener, pairs and buffers of the current call, two calls must not overlap.
 */
#include <algorithm>
#include <array>

#include "geometric/geometric_audio_context.h"
#include "rendering/listener_decode.h"
#include "rendering/render_mixing.h"
#include "rendering/source_mixing.h"

namespace kyxa {
namespace {

// The pointers reach into the pair, so they must not be used after it is released.
std::array<GainRamp*, 3> routes(RenderPair& pair) {
  return {&pair.parametricGain, &pair.convolutionGain, &pair.directGain};
}

// Pairs whose scene update is past count down, then fade every route out.
void runDownStalePairs(RenderList& list, float seconds, float fadeOut) {
  const std::uint32_t counter = list.listener->updateCounter;
  for (RenderPair* pair : list.pairs) {
    // A pair touched by the latest scene update carries the current counter and is left alone.
    if (pair->lastUpdate >= counter) continue;
    pair->staleCountdown -= seconds;
    if (pair->staleCountdown > 0.0f) continue;
    for (GainRamp* gain : routes(*pair)) {
      // A route already heading for 0 keeps its running fade; setting the time again in each step
      // would keep it from ending.
      if (gain->target == 0.0f) continue;
      // The time is set here because the parametric route never calls startFade and would
      // otherwise drop to 0 at once.
      gain->remaining = fadeOut;
      gain->target = 0.0f;
    }
  }
}

// Adds one route of a pair into the target with its ramping gain; a silent route
// only advances its ramp.
void addRoute(const SampleBuffer& route, GainRamp& gain, float* const* target, std::uint64_t channels,
              std::uint64_t frames, float seconds, const RenderFadeTimes& fades) {
  // Must come before advance, which jumps to the target when no time is left.
  gain.startFade(fades.routeIn, fades.routeOut);
  const float from = gain.current;
  const float to = gain.advance(seconds);
  // The ramp has moved by now, so a silent or too short route still keeps time with the others.
  if ((from == 0.0f && to == 0.0f) || route.frames() < frames) return;
  for (std::uint64_t c = 0; c < std::min(channels, route.channels()); ++c)
    addRamped(target[c], route.channel(c), frames, from, to);
}

// The room modes colour the late reverberation, whose rows then join the same rows
// of the harmonic mix.
void addRoomColouredReverb(ListenerRenderState& listener, std::uint64_t frames) {
  SampleBuffer& reverb = listener.reverbOutput;
  // Runs in place, before the rows are added, so the direct paths already in the mix are not
  // coloured.
  listener.roomModes.process(reverb, 0, frames);
  const std::uint64_t rows = std::min(reverb.channels(), listener.ambisonicMix.channels());
  for (std::uint64_t r = 0; r < rows; ++r) addRamped(listener.ambisonicMix.channel(r), reverb.channel(r), frames, 1.0f, 1.0f);
}

}  // namespace

// A pair's parametric route: its direct path rendered into the harmonic mix, through
// the scratch buffer with the ramping gain while the route fades, and its band-split
// signal sent to its late-reverb cluster; a silent route only advances its ramp.
void GeometricAudioContext::renderParametricRoute(RenderPair& pair, std::uint64_t frames, float seconds) {
  RenderList& list = renderList_;
  SampleBuffer& mix = list.listener->ambisonicMix;
  GainRamp& gain = pair.parametricGain;
  if (gain.current == 0.0f && gain.target == 0.0f) {
    gain.advance(seconds);
    return;
  }
  // Read before advance, which may clear the remaining time within this very step.
  const bool ramping = gain.remaining != 0.0f;
  // A ramping route needs a buffer of its own, because the mix already holds other pairs whose
  // level must not follow this gain.
  SampleBuffer& target = ramping ? list.parametricScratch : mix;
  if (ramping) {
    if (!target.resize(mix.channels(), frames)) return;
    target.zero();
  }
  const BandFilterSet* filters = pairSynthesis_.spectra().filters;
  // The tests run in order: the direct path is processed first, and its sends go out only if that
  // succeeds and the pair is linked to a cluster.
  if (filters && pair.mix.frames() >= frames && pair.directPath.ringLength() &&
      pair.directPath.process(filters->crossover, pair.mix, target, frames) && pair.reverbLink >= 0) {
    ReverbClusterSet& clusters = list.listener->reverbClusters;
    pair.directPath.forEachSendRun(frames, [&](const float* send, std::uint64_t count, std::uint64_t offset) {
      clusters.feed(std::uint32_t(pair.reverbLink), send, count, offset);
    });
  }
  // The ramp advances even when the direct path rendered nothing; the cleared scratch buffer then
  // adds silence.
  const float from = gain.current;
  const float to = gain.advance(seconds);
  if (ramping)
    for (std::uint64_t r = 0; r < mix.channels(); ++r) addRamped(mix.channel(r), target.channel(r), frames, from, to);
}

void GeometricAudioContext::renderListener(const AudioBlockIO& block, ListenerRenderState& listener) {
  RenderList& list = renderList_;
  list.listener = &listener;
  list.pairs.clear();
  for (std::uint32_t i = 0; i < listener.pairs.slotCount(); ++i) {
    RenderPair* pair = listener.pairs.isLive(i) ? listener.pairs.slot(i) : nullptr;
    // Read-write pairs are left to renderReadWrite, and pairs already handed over are skipped by
    // both.
    if (pair && !pair->readWrite && !pair->handedOver) list.pairs.push(pair);
  }
  renderPairs(block, false);
}

void GeometricAudioContext::renderReadWrite(const AudioBlockIO& block, const SourceRenderState& source,
                                            ListenerRenderState& listener) {
  RenderList& list = renderList_;
  list.listener = &listener;
  list.pairs.clear();
  for (std::uint32_t i = 0; i < listener.pairs.slotCount(); ++i) {
    RenderPair* pair = listener.pairs.isLive(i) ? listener.pairs.slot(i) : nullptr;
    if (!pair || !pair->readWrite || pair->handedOver) continue;
    // One matching entry is enough, so a pair with several sources is rendered when any of them is
    // the given one.
    const bool fed = std::any_of(pair->entries.begin(), pair->entries.end(),
                                 [&](const PairSourceEntry& entry) { return entry.state == &source; });
    if (fed) list.pairs.push(pair);
  }
  renderPairs(block, true);
}

void GeometricAudioContext::renderPairs(const AudioBlockIO& block, bool replace) {
  RenderList& list = renderList_;
  ListenerRenderState& listener = *list.listener;
  // Keeps the division by the rate valid when no sample rate is set.
  const float rate = settings_.sampleRate > 0.0f ? settings_.sampleRate : 1.0f;
  const std::uint64_t outputs = listener.layout.channelCount();
  const std::uint64_t channels = std::min(block.channelCount, outputs);
  // Fixed for the whole call, so it still holds after the pair has been released in an earlier
  // step. A single read-write pair goes without the listener's HRTF filter and decode.
  const bool soleReadWrite = list.pairs.size() == 1 && list.pairs[0]->readWrite;
  // Writing straight into the caller's samples starts by clearing them, which is allowed only when
  // replacing. Interleaved output goes through the step buffer.
  const bool direct = replace && !block.interleaved && (block.buffer || block.channels);
  for (RenderPair* pair : list.pairs) pair->readAtPublish = listener.publishCount;
  if (!list.targets.resize(channels)) return;
  // At least one frame, or the loop would never advance. A block of 1000 frames with a step of 256
  // runs as 256, 256, 256 and 232.
  const std::uint64_t step = std::max<std::uint64_t>(renderBlockSize(), 1);
  for (std::uint64_t offset = 0; offset < block.frameCount;) {
    const std::uint64_t frames = std::min(block.frameCount - offset, step);
    const float seconds = float(frames) / rate;
    // Comes before any gain is read, so a fade that starts now is already heard in this step.
    runDownStalePairs(list, seconds, fadeTimes_.routeOut);

    // Sources, then the parametric routes and the late reverberation they feed.
    if (!listener.ambisonicMix.resize(listener.harmonics() * outputs, frames) ||
        !listener.reverbOutput.resize((listener.reverbOrder + 1) * (listener.reverbOrder + 1), frames))
      return;
    listener.ambisonicMix.zero();
    listener.reverbOutput.zero();
    // Has to precede the parametric routes, which feed the clusters.
    listener.reverbClusters.prepareInputs(frames);
    for (RenderPair* pair : list.pairs)
      if (!mixPairSources(*pair, outputs, frames, seconds, fadeTimes_)) pair->mix.resize(0, 0);
    for (RenderPair* pair : list.pairs) ReflectionRenderer::process(*pair, frames);
    for (RenderPair* pair : list.pairs) renderParametricRoute(*pair, frames, seconds);
    // Waits until each pair has fed its cluster; the reverberation then joins the mix ahead of the
    // HRTF convolution and the decode.
    listener.reverbClusters.process(listener.reverbOutput, frames);
    addRoomColouredReverb(listener, frames);

    // Convolutions: pairs with an instance of their own at once, the rest in one batch
    // with the listener's HRTF filter.
    list.requests.clear();
    // The filter reads and writes the same buffer, which has a row per harmonic and output channel
    // and so has room for the result.
    if (!soleReadWrite && listener.hrtfFilter >= 0)
      list.requests.push({std::uint64_t(listener.hrtfFilter), &listener.ambisonicMix, &listener.ambisonicMix});
    for (RenderPair* pair : list.pairs) {
      // A pair whose sources could not be mixed had its buffer emptied above and asks for no
      // convolution.
      if (pair->mix.frames() < frames) continue;
      const std::uint32_t first = list.requests.size();
      // Queued ahead of the main filter, whose output replaces the mix that both read.
      if (pair->directFilter >= 0 && pair->directGain.active())
        list.requests.push({std::uint64_t(pair->directFilter), &pair->mix, &pair->directOutput});
      if (pair->mainFilter >= 0 && pair->convolutionGain.active())
        list.requests.push({std::uint64_t(pair->mainFilter), &pair->mix, &pair->mix});
      // The pair's own requests are run and removed again, so they never reach the listener's
      // batch. With the HRTF request at index 0, first is 1 and the list is cut back to that one
      // entry.
      if (pair->convolutionInstance >= 0 && list.requests.size() > first) {
        convolution_.process(std::uint64_t(pair->convolutionInstance), list.requests.begin() + first,
                             list.requests.size() - first, frames);
        list.requests.truncate(first);
      }
    }
    if (!soleReadWrite && listener.convolutionInstance >= 0 && list.requests.size())
      convolution_.process(std::uint64_t(listener.convolutionInstance), list.requests.begin(), list.requests.size(),
                           frames);

    // Output: into the caller's block directly, or through the step buffer.
    if (direct) {
      // Clears all channels of the block, also those beyond the listener's layout, which get no
      // target.
      for (std::uint64_t c = 0; c < block.channelCount; ++c) {
        float* samples = block.buffer ? block.buffer->channel(c) : block.channels[c];
        std::fill(samples + offset, samples + offset + frames, 0.0f);
        if (c < channels) list.targets[c] = samples + offset;
      }
    } else {
      if (!list.stepOutput.resize(channels, frames)) return;
      list.stepOutput.zero();
      for (std::uint64_t c = 0; c < channels; ++c) list.targets[c] = list.stepOutput.channel(c);
    }
    float* const* target = list.targets.data();
    for (std::uint32_t i = 0; i < list.pairs.size(); ++i) {
      RenderPair& pair = *list.pairs[i];
      addRoute(pair.mix, pair.convolutionGain, target, channels, frames, seconds, fadeTimes_);
      addRoute(pair.directOutput, pair.directGain, target, channels, frames, seconds, fadeTimes_);
      const std::array<GainRamp*, 3> gains = routes(pair);
      // A gain of 0 with time remaining is a fade-in about to begin, so both must be 0.
      const bool faded = std::all_of(gains.begin(), gains.end(), [](const GainRamp* gain) {
        return gain->current == 0.0f && gain->remaining == 0.0f;
      });
      // The fades have advanced for this step by now, so a stale pair is released in the same step
      // in which its last route falls silent.
      if (pair.lastUpdate < listener.updateCounter && faded) {
        releaseRenderPair(pair.slotIndex, listener);
        // Stepping back makes the loop visit the entry that takes this place. At index 0 the
        // unsigned counter wraps and the loop's increment brings it back to 0.
        list.pairs.removeAt(i--);
      }
    }
    // Decoding comes before the output gain, so the gain covers the pairs' routes and the decoded
    // mix alike.
    if (!soleReadWrite) decodeListenerMix(listener, target, channels, frames, rate);
    GainRamp& gain = listener.outputGain;
    gain.startFade(fadeTimes_.routeIn, fadeTimes_.routeOut);
    const float from = gain.current;
    const float to = gain.advance(seconds);
    // The targets hold nothing but this call's output, either in a cleared block or in the step
    // buffer, so scaling leaves other listeners' samples alone.
    if (from != 1.0f || to != 1.0f)
      for (std::uint64_t c = 0; c < channels; ++c) scaleRamped(target[c], frames, from, to);

    if (!direct) {
      for (std::uint64_t c = 0; c < block.channelCount; ++c) {
        // When replacing, channels the listener lacks are written as silence; when adding, they
        // stay as they are.
        const float* samples = c < channels ? list.stepOutput.channel(c) : nullptr;
        for (std::uint64_t f = 0; f < frames; ++f) {
          // A buffer takes precedence over channel pointers, and these over interleaved samples.
          // In stereo, frame 2 of channel 1 is interleaved sample 2 * 2 + 1 = 5.
          float& out = block.buffer     ? block.buffer->channel(c)[offset + f]
                       : block.channels ? block.channels[c][offset + f]
                                        : block.interleaved[(offset + f) * block.channelCount + c];
          if (replace) {
            out = samples ? samples[f] : 0.0f;
          } else if (samples) {
            out += samples[f];
          }
        }
      }
    }
    offset += frames;
  }
}

}  // namespace kyxa
