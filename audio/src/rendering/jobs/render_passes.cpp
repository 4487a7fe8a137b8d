/*
 * Applies one RenderSnapshot to the live render states in two passes over the same listener and
 * pair records. publishRenderStates sets gains, creates render pairs, reserves direct filters and
 * can compute the direct responses; updateRenderPairs switches modes, links late reverberation,
 * reserves main filters and dispatches the response jobs. The first pass writes new pair slots
 * into the descriptions and the second skips a description whose slot is not live, so a new pair
 * has to be published before it can be updated. Both passes take the render lock before the
 * registry lock and collect the longest response for the synthesis that follows.
 */
#include <algorithm>
#include <cmath>

#include "geometric/geometric_audio_context.h"
#include "propagation/direct_response.h"
#include "propagation/source_group.h"
#include "rendering/jobs/render_snapshot.h"
#include "rendering/pair_refresh.h"
#include "rendering/source_attenuation.h"

namespace kyxa {
namespace {

constexpr std::uint32_t kComputeResponses = 1u << 2;
constexpr std::uint32_t kSkipResponses = 1u << 3;
constexpr std::uint32_t kDirectResponses = 1u << 20;
constexpr std::uint32_t kMotionPrediction = 1u << 21;
constexpr std::uint32_t kFixedSeeds = 1u << 9;
constexpr std::uint32_t kRoomModes = 1u << 23;
constexpr std::uint32_t kDirectPathRefresh = 1u << 0;
constexpr float kFilterCrossfade = 0.02f;

// Calls visit(listener record, its state, first pair, pair count) for every listener
// of the snapshot that still has a render state.
template <class Visit>
void forEachListener(GeometricAudioContext& context, RenderSnapshot& snapshot, Visit visit) {
  // Pairs lie in listener order, so first moves on even for a listener without a state. With
  // counts 3 and 2, the second listener starts at pair 3 either way. The clamp keeps first within
  // the array, so the unsigned subtraction cannot wrap.
  std::uint32_t first = 0;
  for (RenderListenerRecord& record : snapshot.listeners) {
    const std::uint32_t count = std::min(record.pairCount, snapshot.pairs.size() - first);
    if (ListenerRenderState* state = context.listenerRenderState(record.renderStateIndex))
      visit(record, *state, first, count);
    first += count;
  }
}

// The instance a pair's filters live in: its own, else the listener's.
std::int64_t instanceOf(const RenderPair& pair, const ListenerRenderState& listener) {
  return pair.convolutionInstance >= 0 ? pair.convolutionInstance : listener.convolutionInstance;
}

// Adds a filter of one input and the listener's outputs when it is missing; false
// when there is no instance or the filter cannot be added.
bool ensureFilter(Convolution& convolution, std::int64_t instance, std::int64_t& filter, std::uint64_t outputs) {
  if (instance < 0) return false;
  if (filter < 0) {
    const std::uint64_t added = convolution.addFilter(std::uint64_t(instance), {1, outputs, outputs, outputs});
    // On failure the filter index stays negative, so the next call tries to add it again.
    if (added == Convolution::kNone) return false;
    filter = std::int64_t(added);
  }
  return true;
}

// Both indices must be non-negative here, because the unsigned casts would turn -1 into a huge
// index. Callers get that from a successful ensureFilter.
void reserve(Convolution& convolution, std::int64_t instance, std::int64_t filter, std::uint64_t length,
             std::uint64_t delay) {
  Convolution::FilterUpdate update;
  update.sourceLength = length;
  update.destinationOffset = delay;
  update.crossfadeTime = kFilterCrossfade;
  convolution.reserveFilter(std::uint64_t(instance), std::uint64_t(filter), update);
}

// What a load of the pair reads to find its reach: the records and states alone.
IRJobParameters loadView(const RenderListenerRecord& record, ListenerRenderState& listener,
                         const RenderPairDescription& description) {
  // The job only borrows the caller's records by address, so it must not outlive them.
  IRJobParameters job;
  job.listener = &record;
  job.listenerState = &listener;
  job.pair = &description;
  job.direct = description.direct;
  return job;
}

// Links a parametric pair to the listener's clusters (acquiring its link on first
// use) with its late reverberation: decays with their offsets, energies with their
// scales and the square root of the pair's energy scale. The pair stays audible for
// its longest decay after its last update. False when no link can be had.
bool updateReverbLink(ReverbClusterSet& clusters, RenderPair& pair, const LateReverbParameters& reverb,
                      float energyScale, GeometricAudioContext* context) {
  if (pair.reverbLink < 0) {
    const std::uint32_t link = clusters.acquireLink(context);
    if (link == clusters.links.kNone) return false;
    pair.reverbLink = link;
  }
  float decay[4], energy[4];
  // The scale applies to energy, so its root is used as the gain: a scale of 0.25 gives 0.5, which
  // turns a band energy of 0.8 with band scale 1 into 0.4. Clamping at zero keeps a negative scale
  // from producing NaN.
  const float gain = std::sqrt(std::max(energyScale, 0.0f));
  pair.staleCountdown = 0.0f;
  for (int b = 0; b < 4; ++b) {
    decay[b] = std::max(0.0f, reverb.decay[b] + reverb.decayOffset[b]);
    energy[b] = gain * reverb.energyScale[b] * reverb.energy[b];
    // Ends up as the largest of the four decays before their offsets: 0.8, 1.2, 1.0 and 0.6 give
    // 1.2.
    pair.staleCountdown = std::max(pair.staleCountdown, reverb.decay[b]);
  }
  clusters.assign(std::uint32_t(pair.reverbLink), decay, energy, reverb.direction);
  return true;
}

// The listener's clusters after its pairs' assignments; without a random source
// (memory short) they keep their networks.
void refreshClusters(ListenerRenderState& listener, Random* random, float crossfade) {
  if (random) listener.reverbClusters.update(*random, crossfade);
}

// The clusters' random source: the first scratch record's.
Random* clusterRandom(PairSynthesisData& synthesis, std::uint32_t flags) {
  // Every scratch record is its own allocation, so this pointer stays valid when prepareScratch
  // later grows the list.
  return synthesis.prepareScratch(1, (flags & kFixedSeeds) != 0) ? &synthesis.scratch(0).random : nullptr;
}

}  // namespace

// Works in two phases. The first holds both locks while it brings listeners, pairs and filters up
// to date; the second runs only with kDirectResponses set and computes the direct responses into
// scratch record 0. Of the work here, full controls only the refresh of the room modes.
void GeometricAudioContext::publishRenderStates(RenderSnapshot& snapshot, bool full) {
  const std::uint32_t id = snapshot.updateId;
  std::uint32_t longest = 0;
  Random* random = clusterRandom(pairSynthesis_, applied_.flags);
  RetiredPairs retired;  // freed when the publish returns, after the locks
  {
    // updateRenderPairs takes the locks in this same order; taking them the other way round in one
    // pass could deadlock the two. The guards release both at the end of this block, before the
    // HRTF upload and the synthesis.
    renderLock_.lock();
    MutexUnlockGuard unlockRender(renderLock_);
    registryLock_.lock();
    MutexUnlockGuard unlockRegistry(registryLock_);
    forEachListener(*this, snapshot, [&](RenderListenerRecord& record, ListenerRenderState& listener,
                                         std::uint32_t first, std::uint32_t count) {
      listener.outputGain.target = record.gain;
      ++listener.publishCount;
      updateListenerRenderState(record, listener, id);
      if (!prepareHRTFFilter(record, listener)) turnListenerDecoder(record, listener);
      if (full)
        refreshRoomModes(record.room, record.position, snapshot.unitsPerMetre, roomModeSettings_,
                         (applied_.flags & kRoomModes) != 0, listener.roomModeCandidates, listener.roomModes);
      const std::uint64_t outputs = listener.layout.channelCount();
      for (std::uint32_t p = first; p < first + count; ++p) {
        RenderPairDescription& description = snapshot.pairs[p];
        // A slot that is gone or already handed over is replaced. The new index also goes to the
        // group, because the next snapshot copies its description's renderPair from there.
        if (!listener.pairs.isLive(description.renderPair) || listener.pairs.slot(description.renderPair)->handedOver) {
          description.renderPair = createRenderPair(listener, description.mode);
          if (description.group) description.group->renderPair = description.renderPair;
          if (description.renderPair == listener.pairs.kNone) continue;
        }
        RenderPair& pair = *listener.pairs.slot(description.renderPair);
        pair.lastUpdate = id;
        const float distance = description.distance;
        for (std::uint32_t s = 0; s < description.sourceCount; ++s) {
          const RenderSourceRecord& source = snapshot.sources[snapshot.pairSources[description.firstSource + s]];
          SourceRenderState* state = sourceRenderState(source.renderStateIndex);
          // Has to come before the attenuation, which dereferences the source.
          if (!state || !source.source) continue;
          const float attenuation = evaluateAttenuation(*source.source, distance, 1.0f, snapshot.attenuationScale);
          // Power goes with the square of amplitude, hence the root. The last factor is 1 at
          // distance 0 and grows nearly in step with distance further out. Power 4, distance 3,
          // attenuation 1/3 and global gain 1 give 2 * 0.333 * 3.162, about 2.11.
          const float target = std::sqrt(std::max(source.power, 0.0f)) * pairSynthesis_.globalGain * attenuation *
                               std::sqrt(distance * distance + 1.0f);
          refreshPairSource(pair, *state, target, id);
        }
        pair.reflectionRenderer.handOver((description.flags & kReflectionParameters) != 0, description.times[1],
                                         description.times[2]);
        const DirectResponse* direct = description.direct;
        const BandFilterSet* filters = pairSynthesis_.spectra().filters;
        // A pair switching to the parametric route in this update is made ready and
        // linked now, so that its late reverberation starts with the route's fade-in.
        const bool parametric = ((pair.mode | description.mode) & kModeParametric) != 0;
        if (parametric && filters &&
            prepareDirectPath(pair, listener.harmonics(), settings_.sampleRate, filters->crossover))
          pair.directPath.setSendDelay(direct ? direct->minimumDelay : 0.0f);  // the tail follows the direct sound
        // Without kDirectPathRefresh the direct path is refreshed only in updateRenderPairs.
        if (parametric && (applied_.flags & kDirectPathRefresh) && direct && direct->binCount && filters &&
            !(description.mode & kModeDirectConvolution))
          refreshDirectPath(pair, *direct, description.energyScale, listener.harmonics(), settings_.sampleRate,
                            filters->crossover);
        // The pending mark is cleared only once a link was had, so a failed attempt is repeated at
        // the next publish.
        if (parametric && pair.reverbLinkPending &&
            updateReverbLink(listener.reverbClusters, pair, description.lateReverb, description.energyScale, this))
          pair.reverbLinkPending = 0;
        if (pair.mode & kModeDirectConvolution) {
          const std::int64_t instance = instanceOf(pair, listener);
          if (ensureFilter(convolution_, instance, pair.directFilter, outputs)) {
            // With times of 0.030 and 0.010 s at 48000 Hz the lead is 0.020 s, or 960 samples
            // after rounding. The clamp matters because converting a negative float to an unsigned
            // integer is undefined.
            const float lead = std::max(0.0f, description.times[0] - description.times[1]);
            const auto delay = std::uint64_t(lead * pair.pairSampleRate + 0.5f) + pairSynthesis_.extraDelayFrames;
            const std::uint64_t reach =
                directFilterReach(loadView(record, listener, description), pairSynthesis_.segment());
            // The delay is made room for in the length, with a destination offset of 0: 4800
            // samples delayed by 960 reserve 5760, unless the load reaches further.
            reserve(convolution_, instance, pair.directFilter, std::max(pair.filterLength + delay, reach), 0);
          }
        }
        longest = std::max(longest, description.responseLength);
      }
      // A reader fades its dropped pairs out; without one they would stay for good.
      releaseOrphanedPairs(listener, id, snapshot.synchronous ? &retired : nullptr);
      refreshClusters(listener, random, fadeTimes_.reflectionFilter);
    });
  }
  uploadListenerHRTFs(snapshot);
  if (!(applied_.flags & kDirectResponses)) return;
  // Both preparations come before the lock is taken again. If either fails the pass ends, since
  // the loop below uses scratch record 0 unconditionally.
  if (!prepareSynthesis(longest) || !pairSynthesis_.prepareScratch(1, (applied_.flags & kFixedSeeds) != 0)) return;
  // Only the registry lock is held from here, so the synthesis does not block whoever needs the
  // render lock. As both locks were free in between, listener states are looked up and pair slots
  // checked for life once more.
  registryLock_.lock();
  MutexUnlockGuard unlockRegistry(registryLock_);
  forEachListener(*this, snapshot, [&](RenderListenerRecord& record, ListenerRenderState& listener,
                                       std::uint32_t first, std::uint32_t count) {
    IRJobParameters job;
    // Latencies of 0.02, 0.01 and 0.005 s give 0.03 + 0.015 = 0.045 s. The rotation is worked out
    // once a listener and shared by all its pairs through the reused job.
    const float prediction = 1.5f * listener.latencyA + pairSynthesis_.pipelineLatency[0] +
                             pairSynthesis_.pipelineLatency[1];
    listenerRotation(record, prediction, job.rotation);
    job.listener = &record;
    job.listenerState = &listener;
    job.context = this;
    for (std::uint32_t p = first; p < first + count; ++p) {
      const RenderPairDescription& description = snapshot.pairs[p];
      if (!(description.mode & kModeDirectConvolution) || !listener.pairs.isLive(description.renderPair)) continue;
      job.pair = &description;
      job.renderPair = listener.pairs.slot(description.renderPair);
      job.direct = description.direct;
      computePairDirectIR(job, pairSynthesis_.scratch(0));
    }
  });
}

// Creates no render pairs: a description that is marked skip or has no live slot is passed over.
// Jobs are dispatched after both locks are released.
void GeometricAudioContext::updateRenderPairs(RenderSnapshot& snapshot) {
  std::uint32_t longest = 0;
  Random* random = clusterRandom(pairSynthesis_, applied_.flags);
  {
    renderLock_.lock();
    MutexUnlockGuard unlockRender(renderLock_);
    registryLock_.lock();
    MutexUnlockGuard unlockRegistry(registryLock_);
    snapshot.statistics = {};
    const BandFilterSet* filters = pairSynthesis_.spectra().filters;
    forEachListener(*this, snapshot, [&](RenderListenerRecord& record, ListenerRenderState& listener,
                                         std::uint32_t first, std::uint32_t count) {
      snapshot.statistics.loadSum += listener.renderLoad;
      snapshot.statistics.largestLatency = std::max(snapshot.statistics.largestLatency, listener.latencyA);
      const std::uint64_t outputs = listener.layout.channelCount();
      for (std::uint32_t p = first; p < first + count; ++p) {
        const RenderPairDescription& description = snapshot.pairs[p];
        if (description.skip || !listener.pairs.isLive(description.renderPair)) continue;
        RenderPair& pair = *listener.pairs.slot(description.renderPair);
        pair.readWrite = description.readWrite;
        // Must precede the branches below, which test the pair's live mode and not the
        // description's.
        const bool routeChanged = switchRenderMode(pair, description.mode, fadeTimes_);
        if (pair.mode & kModeParametric) {
          // A direct path rendered apart (through the direct filter) is not heard twice.
          const DirectResponse* direct = description.direct;
          if (direct && direct->binCount && filters && !(description.mode & kModeDirectConvolution))
            refreshDirectPath(pair, *direct, description.energyScale, listener.harmonics(), settings_.sampleRate,
                              filters->crossover);
          const LateReverbParameters& reverb =
              (description.flags & kSharedLateReverb) ? snapshot.sharedLateReverb : description.lateReverb;
          // The link has to exist before clearSoleCluster is given its index; when none could be
          // had, the short circuit skips the call.
          if (updateReverbLink(listener.reverbClusters, pair, reverb, description.energyScale, this) && routeChanged)
            listener.reverbClusters.clearSoleCluster(std::uint32_t(pair.reverbLink));
        }
        if (pair.mode & kModeConvolution) {
          if (pair.readWrite && pair.convolutionInstance < 0) {
            const std::uint64_t own = convolution_.createInstance({settings_.sampleRate, 0.01f, 0.025f});
            // If no instance can be made the index stays negative: instanceOf then falls back to
            // the listener's instance, and the next update tries again.
            if (own != Convolution::kNone) pair.convolutionInstance = std::int64_t(own);
          }
          const std::int64_t instance = instanceOf(pair, listener);
          // The fallback also keeps a zero rate out of the division below, where 24000 samples at
          // 48000 Hz become 0.5 s.
          const float rate = description.sampleRate > 0.0f ? description.sampleRate : settings_.sampleRate;
          pair.staleCountdown = float(description.responseLength) / rate;
          if (ensureFilter(convolution_, instance, pair.mainFilter, outputs)) {
            const auto reach = std::uint64_t(description.maximumDelay * rate) + pairSynthesis_.extraDelayFrames;
            const std::uint64_t load =
                mainFilterReach(loadView(record, listener, description), pairSynthesis_.segment());
            // Takes the largest of three lengths. A response of 20480 samples, a maximum delay of
            // 0.5 s at 48000 Hz plus 256 extra frames (24256) and a load reach of 22000 reserve
            // 24256.
            reserve(convolution_, instance, pair.mainFilter,
                    std::max<std::uint64_t>({description.responseLength, reach, load}), 0);
            if (routeChanged) convolution_.resetFilterHistory(std::uint64_t(instance), std::uint64_t(pair.mainFilter));
          }
          longest = std::max(longest, description.responseLength);
        }
        // A skipped pair does not get here and keeps its mark until an update handles it.
        pair.freshPair = 0;
      }
      refreshClusters(listener, random, fadeTimes_.reflectionFilter);
    });
  }
  const std::uint32_t flags = applied_.flags;
  // The compute bit wins over the skip bit, so jobs are held back only when skip is set alone.
  if ((flags & kComputeResponses) || !(flags & kSkipResponses)) {
    const RenderTimings& measured = snapshot.timings;
    // Pipeline latencies of 0.01 and 0.005 s with timings of 0.002, 0.02 and 0.003 s look ahead by
    // 0.04 s; without motion prediction it is 0.
    const float extra = (flags & kMotionPrediction) ? pairSynthesis_.pipelineLatency[0] +
                                                          pairSynthesis_.pipelineLatency[1] + measured.publish +
                                                          measured.tracing + measured.update
                                                    : 0.0f;
    dispatchIRJobs(snapshot, longest, extra);
  }
}

}  // namespace kyxa
