#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "geometric/path_cache.h"
#include "platform/locks.h"
#include "platform/random.h"
#include "platform/thread_pool.h"
#include "propagation/energy_response.h"
#include "propagation/tracing/diffraction_path.h"
#include "propagation/tracing/edge_search.h"

namespace kyxa {

struct PropagationSnapshot;
struct PointEntry;
struct ListenerEntry;
struct SourceEntry;
struct SourceGroup;

// The tracer's settings, taken from the context's settings copy of a full update.
struct TracingSettings {
  std::uint64_t workers = 1;  // below 2 everything runs inline
  float qualityFactor = 1.0f;
  float traceScale = 1.0f;  // the state's adaptive trace quality scale
  std::uint64_t listenerRayBase = 500;
  std::uint64_t listenerRayMinimum = 10;
  std::uint64_t listenerSegmentBudget = 200;
  std::uint64_t sourceRayBase = 100;
  std::uint64_t sourceRayMinimum = 10;
  std::uint64_t storedVertices = 10;  // per source ray; 0 switches the bidirectional mode off
  std::uint64_t bounceLimit = 5;
  std::uint64_t pathCacheCapacity = 200;
  std::uint64_t receiverPathMinimum = 10;
  float rayOffsetMetres = 1e-4f;
  float responseLength = 1.0f;  // the bin length of the early-path responses
};

// One streamed arrival with the index of its group in the snapshot's active groups.
struct StreamedArrival {
  EnergyArrival arrival;
  std::uint32_t receiver;
};

// Segments a target's rays traced against their budget.
struct TargetCounter {
  std::int64_t segments = 0;
  std::int64_t budget = 0;
};

// A worker's arrival buffer, on cache lines of its own: the worker appends to one
// while the collector drains the other.
struct alignas(64) ArrivalBuffer : std::vector<StreamedArrival> {};

// What one tracing thread keeps: its random stream, the jobs it finished since the
// last collection, its two arrival buffers, its target counters and the paths it
// found while results stream. What the collector reads while the worker runs lies
// apart from what only the worker writes.
struct alignas(64) TracingThreadState {
  static constexpr std::size_t kStreamBlock = 1024;

  Random random;
  std::vector<TargetCounter> counters;
  PathCache paths;
  DiffractionPath path;  // the chain of the current walk
  EdgeSearchState search;
  std::vector<float> boundedDensities;  // the bidirectional listener walk's r1 by reach
  alignas(64) std::atomic<std::uint32_t> fillIndex{0};
  std::atomic<std::uint32_t> pending{0};
  ArrivalBuffer arrivals[2];
};

// One surface hit of a source walk, kept for the listener walks' connections: the
// point, the normal facing the arriving ray, the direction back along it, the band
// energy there, the surface's bands, the delay, the reflection key and the running
// densities before the reflection.
struct alignas(16) WalkVertex {
  float position[4];
  float normal[4];
  float incoming[4];
  float energy[4];
  float reflectance[4];
  float scattering[4];
  float delay;
  std::uint32_t key;
  float r1;
  float r2;
};

// The stored vertices of one virtual source's walks: one row per ray, each holding
// up to the row size.
struct SourceVertexBuffer {
  void resize(std::uint32_t rowCount, std::uint32_t size) {
    rows = rowCount;
    rowSize = size;
    vertices.resize(std::size_t(rowCount) * size);
    counts.assign(rowCount, 0);
  }
  WalkVertex* row(std::uint32_t r) { return vertices.data() + std::size_t(r) * rowSize; }
  const WalkVertex* row(std::uint32_t r) const { return vertices.data() + std::size_t(r) * rowSize; }

  std::vector<WalkVertex> vertices;
  std::vector<std::uint32_t> counts;
  std::uint32_t rows = 0;
  std::uint32_t rowSize = 0;
};

// The work of one job: a range of one target's rays.
struct PathTracingTask {
  const PropagationSnapshot* snapshot = nullptr;
  const PointEntry* origin = nullptr;
  const SourceEntry* receivers = nullptr;
  const ListenerEntry* listener = nullptr;  // the receiver of source walks
  SourceVertexBuffer* vertices = nullptr;   // the receivers' stored vertices, or the source walk's own
  SourceGroup* const* results = nullptr;
  Condition* condition = nullptr;  // set when results stream back
  PathCache* pathCache = nullptr;  // the snapshot's cached paths, used when results do not stream
  TracingThreadState* ownState = nullptr;  // set when the dispatch runs the task itself
  std::uint32_t receiverCount = 0;
  std::uint32_t receiverBase = 0;
  std::uint32_t counterIndex = 0;
  std::uint64_t rayCount = 0;
  std::uint64_t segmentBudget = 0;
  std::uint64_t bounceLimit = 0;
  std::uint64_t receiverPathLimit = 0;
  std::uint64_t edgeSearchCap = 20;
  std::uint64_t firstRay = 0;
  std::uint64_t bandCount = 4;
  float maximumDelay = 0.0f;
  float energyScale = 1.0f;
  float rayOffset = 0.0f;  // scene units
};

// The earliest cached path of one virtual source in one validity class: its band
// energy, the order-3 spherical harmonics of its arrival direction weighted by that
// energy, the energy again, its delay and length (the largest float when empty).
struct alignas(16) EarlyPathCandidate {
  float energy[4];
  float sh[16][4];
  float energyCopy[4];
  float delay;
  float length;

  void clear();
  bool empty() const;
  // Keeps the record when its delay is not later than the candidate's.
  void offer(const PathRecord& record, const float bandEnergy[4], float pathDelay, float pathLength);
};

struct TracingContext;
using TracingKernel = void (*)(TracingContext& context, const PathTracingTask& task);

// A task queued on "KYXA Worker": runs its kernel with the context and the task.
class PathTracingJob final : public ThreadPool::Job {
 public:
  PathTracingJob(TracingContext* owner, const PathTracingTask& work, TracingKernel function, JobGroup* jobGroup)
      : context(owner), task(work), kernel(function) {
    group = jobGroup;
    priority = 1.0f;
  }
  void run() override;

  TracingContext* context;
  PathTracingTask task;
  TracingKernel kernel;
};

// The tracer's side of a context: the worker pool, one state per tracing thread,
// the streaming condition and the jobs of the current dispatch.
struct TracingContext {
  // The collector sleeps on the condition: every job of the group that settles,
  // run or dropped by a stop, wakes it.
  TracingContext() {
    condition.create();
    group.alsoWake(&condition);
  }
  ~TracingContext() { condition.destroy(); }
  TracingContext(const TracingContext&) = delete;
  TracingContext& operator=(const TracingContext&) = delete;

  ThreadPool* pool = nullptr;
  TracingSettings settings;
  std::vector<std::unique_ptr<TracingThreadState>> threads;
  Condition condition;
  JobGroup group;
  std::vector<PathTracingJob> jobs;
  PathCache* pathCache = nullptr;  // the snapshot's cached paths; the workers' merge into it
  // The update thread's scratch: the records being revalidated, each virtual
  // source's listener and its two early-path candidates.
  std::vector<PathRecord*> records;
  std::vector<std::uint32_t> listenerOf;
  std::vector<EarlyPathCandidate> candidates;
  std::vector<SourceVertexBuffer> vertexBuffers;  // one per virtual source, never shrinking
  bool deterministic = false;  // every task reseeds from its target and first ray
  // Set by an update that runs on its caller's thread with the worker pool stopped (a
  // deinitialised context's): the dispatches run their tasks themselves, on the first
  // state. An update that a stop catches on the update pool keeps queueing them, and
  // the stopped pool drops them, as it drops the queued ones.
  bool tasksInline = false;
  // The blocks of arrivals the last collection drained while its jobs ran, and the
  // smallest of them.
  std::uint64_t streamedBlocks = 0;
  std::uint64_t smallestBlock = 0;
};

}  // namespace kyxa
