/*
 * Plans and runs the tracing of a snapshot. For each traced target it derives a ray count from the
 * settings and from an estimate of how much of the segment budget a ray uses, then cuts the rays
 * into one chunk per worker. Chunks run as pool jobs or inline, and the arrivals they stream are
 * drained into the source groups on the dispatching thread. Counters kept per worker are summed at
 * the end into the estimate for the next dispatch. Source rays have to finish before listener rays
 * that connect to their vertices.
 */
#include "propagation/tracing/tracing_dispatch.h"

#include <cmath>

#include "propagation/propagation_snapshot.h"
#include "propagation/source_group.h"
#include "propagation/tracing/cached_paths.h"
#include "propagation/tracing/bidirectional_walk.h"
#include "propagation/tracing/listener_walk.h"

namespace kyxa {
namespace {

constexpr std::uint32_t kTraced = 0x8;
constexpr std::uint32_t kBidirectional = 0x4000;
constexpr std::uint32_t kProbeWalks = 20;
constexpr float kSettledEstimate = 0.1f;

// How many arrivals ahead the drain asks for the fine samples it will add to: the
// samples lie spread over megabytes, so each add would otherwise wait on memory.
constexpr std::size_t kPrefetchDistance = 16;

// Null for an index out of range; the drain then discards the arrival.
SourceGroup* arrivalGroup(const StreamedArrival& a, const PropagationSnapshot& snapshot) {
  return a.receiver < snapshot.activeGroups.size() ? snapshot.activeGroups[a.receiver] : nullptr;
}

// An arrival on its way into its group's response: the group and the place on the
// fine axis, worked out (and the sample asked for) a few arrivals ahead.
struct PlacedArrival {
  SourceGroup* group;
  EnergyResponse::FinePlace place;
};

PlacedArrival placeArrival(const StreamedArrival& a, const PropagationSnapshot& snapshot) {
  PlacedArrival out{arrivalGroup(a, snapshot), {}};
  if (out.group) out.place = out.group->response.prefetchArrival(a.arrival);
  return out;
}

// The array works as a ring: slot i % 16 holds arrival i until it is added, then takes arrival i +
// 16. After arrival 3 is added, slot 3 holds arrival 19. The first loop fills the ring, so a
// buffer shorter than 16 is handled by it alone.
std::size_t drainBuffer(std::vector<StreamedArrival>& buffer, const PropagationSnapshot& snapshot) {
  const std::size_t count = buffer.size();
  PlacedArrival ahead[kPrefetchDistance];
  for (std::size_t i = 0; i < count && i < kPrefetchDistance; ++i) ahead[i] = placeArrival(buffer[i], snapshot);
  for (std::size_t i = 0; i < count; ++i) {
    PlacedArrival& placed = ahead[i % kPrefetchDistance];
    if (placed.group) placed.group->response.addArrival(buffer[i].arrival, placed.place);
    if (i + kPrefetchDistance < count) placed = placeArrival(buffer[i + kPrefetchDistance], snapshot);
  }
  const std::size_t n = buffer.size();
  buffer.clear();
  return n;
}

// The other buffer of a worker that switched, when it left one full: the arrivals
// drained.
std::size_t drainPending(TracingThreadState& state, const PropagationSnapshot& snapshot) {
  // The acquire pairs with a worker's publishing of a full buffer, so its contents are visible
  // before they are read. The worker fills the buffer at fillIndex, hence the xor picks the one it
  // left.
  if (!state.pending.load(std::memory_order_acquire)) return 0;
  const std::size_t n = drainBuffer(state.arrivals[state.fillIndex.load(std::memory_order_acquire) ^ 1u], snapshot);
  // The count drops only after the buffer is emptied; dropping it earlier would announce a buffer
  // still being read.
  state.pending.fetch_sub(1, std::memory_order_release);
  return n;
}

// Every arrival a state holds, once nothing writes to it.
void drainState(TracingThreadState& state, const PropagationSnapshot& snapshot) {
  // The pending buffer goes first, then the partly filled one, which is read without any
  // handshake. That is why no kernel may still be running on this state.
  drainPending(state, snapshot);
  drainBuffer(state.arrivals[state.fillIndex.load()], snapshot);
}

// Whether a dispatch queues its tasks on the worker pool: with two or more tracing
// threads, unless the update runs them itself (a stopped pool would run them on this
// thread, where a job finds no worker's state).
bool queuesJobs(const TracingContext& context, std::uint64_t workers) {
  // With this false the callers run the kernels themselves on the first state.
  return workers >= 2 && context.pool != nullptr && !context.tasksInline;
}

// Zeroes one counter per target for every worker. The estimate pass and the main pass use the same
// counters, so each dispatch calls this again after its estimates are settled.
void sizeCounters(TracingContext& context, std::uint64_t workers, std::size_t n) {
  for (std::uint64_t w = 0; w < workers && w < context.threads.size(); ++w) {
    auto& counters = context.threads[w]->counters;
    counters.assign(n, TargetCounter{});
  }
}

// The pool receives pointers into context.jobs, so the vector must be complete before this call
// and stay untouched until the group has finished.
void runJobs(TracingContext& context) {
  for (PathTracingJob& job : context.jobs) context.pool->addJob(&job);
}

void resetGroup(SourceGroup* group) {
  if (group) group->response.reset();
}

// Shares the cache capacity among the virtual sources, with a floor, then scales by the workers.
// Capacity 1000, 10 sources, minimum 50 and 4 workers give 4 * max(50, 100) = 400. With no sources
// the divisor is 1.
std::uint64_t receiverPathLimit(const TracingSettings& settings, std::uint64_t workers, std::uint64_t virtualCount) {
  return workers * std::max(settings.receiverPathMinimum,
                            settings.pathCacheCapacity / std::max<std::uint64_t>(1, virtualCount));
}

// What the tasks of a target's rays share: the snapshot, the origin with its delay,
// the streaming, the caches, the counter and the energy share of each ray.
PathTracingTask targetTask(TracingContext& context, PropagationSnapshot& snapshot, const PointEntry& origin,
                           std::uint32_t counter, double rays, std::uint64_t perReceiver) {
  PathTracingTask task;
  task.snapshot = &snapshot;
  task.origin = &origin;
  // With a single worker no condition is set, so the task does not stream full buffers back.
  task.condition = context.settings.workers >= 2 ? &context.condition : nullptr;
  task.pathCache = context.pathCache;
  task.counterIndex = counter;
  task.bounceLimit = context.settings.bounceLimit;
  task.receiverPathLimit = perReceiver;
  task.maximumDelay = origin.maximumDelay;
  // Every ray carries an equal share, so the total emitted energy does not grow with the ray
  // count.
  task.energyScale = float(1.0 / rays);
  task.rayOffset = snapshot.unitsPerMetre * context.settings.rayOffsetMetres;
  return task;
}

// Cuts a target's rays into at most W equal chunks, each worker's counter of the
// target set to its chunk's budget; queues one job per chunk, or runs them at once on
// the first state (its streamed arrivals drained after each).
void queueChunks(TracingContext& context, PathTracingTask task, std::uint64_t rays, TracingKernel kernel,
                 bool queued) {
  const std::uint64_t workers = context.settings.workers < 1 ? 1 : context.settings.workers;
  // Rounded up, so the last chunk may be short and some workers may get none: 10 rays on 4 workers
  // make 3, 3, 3 and 1, while 5 rays make 2, 2 and 1.
  const std::uint64_t chunk = (rays + workers - 1) / workers;
  for (std::uint64_t k = 0; k < workers && k * chunk < rays; ++k) {
    task.rayCount = std::min(chunk, rays - k * chunk);
    task.firstRay = k * chunk;
    // The budget goes to worker k's counter even when the chunk runs inline on the first state.
    // This still adds up, because measuredFraction sums segments and budgets over all workers
    // before dividing.
    context.threads[k]->counters[task.counterIndex] = {0, std::int64_t(task.rayCount * task.segmentBudget)};
    if (queued) {
      context.jobs.emplace_back(&context, task, kernel, &context.group);
    } else {
      task.ownState = context.threads[0].get();
      kernel(context, task);
      // Nobody else drains while chunks run inline, so the arrivals are moved out before the next
      // chunk starts.
      drainState(*task.ownState, *task.snapshot);
    }
  }
}

// The share of a target's segment budget its rays used, over all workers.
float measuredFraction(const TracingContext& context, std::size_t target) {
  const std::uint64_t workers = context.settings.workers < 1 ? 1 : context.settings.workers;
  std::int64_t segments = 0;
  std::int64_t budget = 0;
  for (std::uint64_t w = 0; w < workers; ++w) {
    segments += context.threads[w]->counters[target].segments;
    budget += context.threads[w]->counters[target].budget;
  }
  // 300 segments out of a budget of 1000 give 0.3. A target that got no rays has budget 0 and
  // reports 0.
  return budget ? float(double(segments) / double(budget)) : 0.0f;
}

}  // namespace

void PathTracingJob::run() {
  if (context && kernel) kernel(*context, task);
}

// Brings the worker states and the pool to the same count, which must happen before a dispatch
// since chunk k indexes state k. Surplus states are destroyed along with whatever they hold, so no
// job may be running. A deterministic run leaves the random generators unseeded by the clock.
void prepareTracingThreads(TracingContext& context, std::uint64_t workers, bool deterministic) {
  if (workers == 0) workers = 1;
  context.deterministic = deterministic;
  context.settings.workers = workers;
  while (context.threads.size() < workers) context.threads.push_back(std::make_unique<TracingThreadState>());
  context.threads.resize(workers);
  for (auto& state : context.threads) {
    if (!deterministic) state->random.seedFromClock();
    state->paths.setCapacity(context.settings.pathCacheCapacity);
  }
  if (context.pool && workers >= 2 && context.pool->getThreadCount() != workers)
    context.pool->setThreadCount(workers, true);
}

double listenerRayCount(const TracingSettings& settings, float multiplier, float estimate) {
  double rays = double(settings.traceScale) * settings.qualityFactor * multiplier * double(settings.listenerRayBase);
  if (rays < double(settings.listenerRayMinimum)) rays = double(settings.listenerRayMinimum);
  // Rays that die early use less of their budget, so more are sent: an estimate of 0.25 quadruples
  // the count. Zero means nothing was measured and leaves the count alone. The division comes
  // after the minimum, so it raises that too.
  if (estimate != 0.0f) rays /= estimate;
  return rays;
}

// Replaces the estimate only when the new measurement is more than twice as large: 0.05 becomes
// 0.12 when 0.12 is measured, but stays when 0.08 is. An estimate of 0 gives way to any positive
// measurement.
float updatedEstimate(float measured, float estimate) { return measured / estimate > 2.0f ? measured : estimate; }

namespace {

// Re-measures the entries whose estimate is 0.1 or less with 20 probe walks each,
// cut over the tracing threads.
template <class Entry>
void splitEstimates(TracingContext& context, PropagationSnapshot& snapshot, std::vector<Entry>& entries,
                    std::uint64_t limit) {
  const std::uint64_t c = context.settings.workers < 1 ? 1 : context.settings.workers;
  const bool queued = queuesJobs(context, c);
  // With 8 workers the chunk is ceil(2.5) = 3, so six of them take 3 walks, the seventh takes 2
  // and the last gets a job with none.
  const std::uint64_t chunk = std::uint64_t(std::ceil(float(kProbeWalks) / float(c)));
  const std::uint64_t total = limit * kProbeWalks;
  const std::size_t n = entries.size();
  context.jobs.clear();
  sizeCounters(context, c, n);
  PathTracingTask task;
  task.snapshot = &snapshot;
  task.segmentBudget = limit;
  task.rayOffset = snapshot.unitsPerMetre * 1e-4f;
  for (std::size_t j = 0; j < n; ++j) {
    const Entry& entry = entries[j];
    if (entry.estimate > kSettledEstimate) continue;
    task.origin = &entry;
    task.counterIndex = std::uint32_t(j);
    task.maximumDelay = entry.maximumDelay;
    std::uint64_t done = 0;
    for (std::uint64_t i = 0; i < c; ++i) {
      task.rayCount = done >= kProbeWalks ? 0 : std::min<std::uint64_t>(kProbeWalks - done, chunk);
      task.firstRay = done;
      // Inline walks all count on the first state, which is cleared only at i = 0, before the
      // first of them runs.
      context.threads[i]->counters[j].segments = 0;
      if (queued) {
        context.jobs.emplace_back(&context, task, probeWalkJob, &context.group);
      } else {
        runProbeWalks(context, *context.threads[0], task);
      }
      done += chunk;
    }
  }
  if (queued && !context.jobs.empty()) {
    // Started only once every entry's jobs are in the vector, because growing it would move jobs
    // the pool already points to.
    runJobs(context);
    context.group.wait();
  }
  for (std::size_t j = 0; j < n; ++j) {
    Entry& entry = entries[j];
    if (entry.estimate > kSettledEstimate) continue;
    std::int64_t sum = 0;
    for (std::uint64_t i = 0; i < c; ++i) sum += context.threads[i]->counters[j].segments;
    // Limit 50 makes a total of 1000 segments, so 300 used measure 0.3. A zero limit counts as
    // fully used.
    const float measured = total ? float(double(sum) / double(total)) : 1.0f;
    entry.estimate = updatedEstimate(measured, entry.estimate);
  }
}

}  // namespace

void splitListenerEstimates(TracingContext& context, PropagationSnapshot& snapshot, std::uint64_t limit) {
  splitEstimates(context, snapshot, snapshot.listeners, limit);
}

void splitSourceEstimates(TracingContext& context, PropagationSnapshot& snapshot, std::uint64_t limit) {
  splitEstimates(context, snapshot, snapshot.virtualSources, limit);
}

// The order matters: cached paths are revalidated before new ones are traced, source walks fill
// the vertex buffers before listener walks read them, and the summary comes last. Without the
// tracing flag the cache and the groups' responses are cleared, so no old sound lingers.
void tracePaths(TracingContext& context, PropagationSnapshot& snapshot, std::uint32_t flags) {
  constexpr std::uint32_t kTracing = 0x2;
  if (flags & kTracing) {
    revalidateCachedPaths(context, snapshot);
    if ((flags & kBidirectional) && context.settings.storedVertices != 0) {
      dispatchSourceRays(context, snapshot, sourceWalkJob);
      dispatchListenerRays(context, snapshot, listenerWalkJob);
    } else {
      dispatchListenerRays(context, snapshot, plainListenerWalkJob);
    }
    summariseEarlyPaths(context, snapshot, flags, context.settings.responseLength);
    return;
  }
  if (context.pathCache) context.pathCache->clear();
  for (SourceGroup* group : snapshot.activeGroups) resetGroup(group);
}

void dispatchListenerRays(TracingContext& context, PropagationSnapshot& snapshot, TracingKernel kernel) {
  const TracingSettings& settings = context.settings;
  const std::uint64_t workers = settings.workers < 1 ? 1 : settings.workers;
  // Must precede the sizing below, as the probe walks use the same counters and job list.
  splitListenerEstimates(context, snapshot, settings.listenerSegmentBudget);
  const std::size_t n = snapshot.listeners.size();
  sizeCounters(context, workers, n);
  context.jobs.clear();
  const bool queued = queuesJobs(context, workers);
  if (queued) context.jobs.reserve(workers * n);
  const std::uint64_t perReceiver = receiverPathLimit(settings, workers, snapshot.virtualSources.size());
  // Virtual sources, groups and vertex buffers share one index, with each listener's sources in a
  // consecutive run. base is the start of that run and has to advance for untraced listeners too.
  std::uint32_t base = 0;
  for (std::size_t j = 0; j < n; ++j) {
    const ListenerEntry& listener = snapshot.listeners[j];
    const std::uint32_t count = listener.virtualSourceCount;
    const bool traced = (listener.flags & kTraced) != 0;
    for (std::uint32_t v = base; v < base + count && v < snapshot.activeGroups.size(); ++v) {
      // A group that gets no rays this time would otherwise keep its former response.
      if (!traced || !(snapshot.virtualSources[v].flags & kTraced)) resetGroup(snapshot.activeGroups[v]);
    }
    if (traced) {
      const double unconverted = listenerRayCount(settings, listener.rayCountMultiplier, listener.estimate);
      const std::uint64_t rays = std::uint64_t(unconverted);
      PathTracingTask task = targetTask(context, snapshot, listener, std::uint32_t(j), unconverted, perReceiver);
      task.receivers = snapshot.virtualSources.data() + base;
      task.results = snapshot.activeGroups.data() + base;
      task.receiverCount = count;
      task.receiverBase = base;
      // The vertices are handed over only if the buffers cover this listener's whole run.
      const bool stored = std::size_t(base) + count <= context.vertexBuffers.size();
      task.vertices = stored ? context.vertexBuffers.data() + base : nullptr;
      task.segmentBudget = settings.listenerSegmentBudget;
      queueChunks(context, task, rays, kernel, queued);
    }
    base += count;
  }
  if (workers >= 2) {
    if (queued) runJobs(context);
    collectTracingResults(context, snapshot);
  }
  for (std::size_t j = 0; j < n; ++j) {
    const float fraction = measuredFraction(context, j);
    ListenerEntry& listener = snapshot.listeners[j];
    // An untraced listener ends up with 0 here, which makes the next dispatch probe it afresh.
    listener.estimate = fraction;
    // Moves a quarter of the way to the new value, so one noisy trace has limited effect: 0.4 with
    // a measured 0.8 becomes 0.5.
    if (listener.state) listener.state->pendingEstimate += (fraction - listener.state->pendingEstimate) * 0.25f;
  }
}

void dispatchSourceRays(TracingContext& context, PropagationSnapshot& snapshot, TracingKernel kernel) {
  const TracingSettings& settings = context.settings;
  const std::uint64_t workers = settings.workers < 1 ? 1 : settings.workers;
  splitSourceEstimates(context, snapshot, settings.storedVertices);
  const std::size_t n = std::min(snapshot.virtualSources.size(), snapshot.activeGroups.size());
  if (context.vertexBuffers.size() < n) context.vertexBuffers.resize(n);
  // Every buffer is emptied first, so sources skipped below leave no vertices from an earlier
  // trace.
  for (SourceVertexBuffer& buffer : context.vertexBuffers) buffer.resize(0, 0);
  sizeCounters(context, workers, n);
  context.jobs.clear();
  const bool queued = queuesJobs(context, workers);
  if (queued) context.jobs.reserve(workers * n);
  const double q = double(settings.traceScale) * settings.qualityFactor;
  const std::uint64_t stored = std::uint64_t(double(settings.storedVertices) * q);
  const std::uint64_t perReceiver = receiverPathLimit(settings, workers, n);
  std::uint32_t base = 0;
  for (const ListenerEntry& listener : snapshot.listeners) {
    const std::uint32_t count = listener.virtualSourceCount;
    for (std::uint32_t v = base; v < base + count && v < n && (listener.flags & kTraced); ++v) {
      SourceEntry& source = snapshot.virtualSources[v];
      if (!(source.flags & kTraced)) continue;
      double unconverted = std::max(double(settings.sourceRayBase) * q, double(settings.sourceRayMinimum));
      if (source.estimate != 0.0f) unconverted /= source.estimate;
      const std::uint64_t rays = std::uint64_t(unconverted);
      // Sized before the jobs are queued: one row per ray, each with room for the stored vertices.
      // Workers then write their rows without the buffer being reallocated.
      context.vertexBuffers[v].resize(std::uint32_t(rays), std::uint32_t(stored));
      if (stored == 0) continue;
      PathTracingTask task = targetTask(context, snapshot, source, v, unconverted, perReceiver);
      task.listener = &listener;
      task.results = snapshot.activeGroups.data() + v;
      task.vertices = &context.vertexBuffers[v];
      task.receiverCount = 1;
      task.receiverBase = v;
      task.segmentBudget = stored;
      queueChunks(context, task, rays, kernel, queued);
    }
    base += count;
  }
  if (workers >= 2) {
    if (queued) runJobs(context);
    collectTracingResults(context, snapshot);
  }
  for (std::size_t v = 0; v < n; ++v) snapshot.virtualSources[v].estimate = measuredFraction(context, v);
}

// Alternates between draining full buffers and sleeping until the job group is done, then empties
// what is left and merges each worker's paths into the shared cache. It also runs after inline
// chunks, where the group has nothing pending and the loop ends after one sweep.
void collectTracingResults(TracingContext& context, PropagationSnapshot& snapshot) {
  const std::uint64_t workers = context.settings.workers;
  context.streamedBlocks = 0;
  context.smallestBlock = 0;
  for (;;) {
    for (std::uint64_t w = 0; w < workers; ++w) {
      const std::size_t n = drainPending(*context.threads[w], snapshot);
      if (n == 0) continue;
      // The first block sets the minimum, since the starting 0 would otherwise win every
      // comparison.
      context.smallestBlock = context.streamedBlocks ? std::min<std::uint64_t>(context.smallestBlock, n) : n;
      ++context.streamedBlocks;
    }
    context.condition.lock();
    if (context.group.pending() == 0) {
      context.condition.unlock();
      break;
    }
    bool anyPending = false;
    for (std::uint64_t w = 0; w < workers; ++w) anyPending |= context.threads[w]->pending.load() != 0;
    // A buffer may have filled since the sweep above, so the flags are checked again with the lock
    // held; sleeping then could leave its worker waiting for a drain.
    if (!anyPending) context.condition.wait();
    context.condition.unlock();
  }
  // The final drain reads the buffers still being filled and the merge reads the workers' paths,
  // so both must wait until the jobs have finished.
  context.group.wait();
  for (std::uint64_t w = 0; w < workers; ++w) drainState(*context.threads[w], snapshot);
  if (context.pathCache) {
    for (std::uint64_t w = 0; w < workers; ++w) context.pathCache->mergeFrom(context.threads[w]->paths);
  }
}

}  // namespace kyxa
