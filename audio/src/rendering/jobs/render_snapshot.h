#pragma once

#include <cstdint>

#include "mesh_simplification/record_array.h"
#include "platform/thread_pool.h"
#include "rendering/jobs/ir_jobs.h"
#include "rendering/late_reverb_estimate.h"
#include "rendering/room_modes.h"
#include "rendering/synthesis/reflection_synthesis.h"

struct kyxAudioListener_;
struct kyxAudioSource2_;

namespace kyxa {

class HRTF;
class SHDataSet;
struct InternalHRTF;
struct DirectResponse;
struct SourceGroup;
struct ScenePairResult;

// A listener as the render passes of one update see it.
struct RenderListenerRecord {
  float axes[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  float angularVelocity[4] = {0, 0, 0, 0};
  float position[4] = {0, 0, 0, 0};
  std::int32_t renderStateIndex = -1;
  std::uint32_t pairCount = 0;
  float gain = 1.0f;
  // Binaural listeners: the shared HRTF record prepared for this update, the HRTF
  // object it was made from, its harmonic spectra times the band spectra (the
  // reflected part) and the spectra the direct path is rendered with; null when the
  // listener has none.
  const InternalHRTF* sharedHRTF = nullptr;
  HRTF* hrtf = nullptr;
  const SHDataSet* reflectionHRTF = nullptr;
  const SHDataSet* directHRTF = nullptr;
  kyxAudioListener_* listener = nullptr;
  RoomBox room{};
};

// A source that feeds pairs: its render state and its sound power (watts).
struct RenderSourceRecord {
  std::int32_t renderStateIndex = -1;
  kyxAudioSource2_* source = nullptr;
  float power = 0.0f;
};

// Description flags of a pair.
enum PairDescriptionFlags : std::uint32_t {
  kReflectionParameters = 0x100,  // t2 and t3 are set
  kSharedLateReverb = 0x400,      // the snapshot's shared late-reverb record applies
};

// One listener-source pair of the update: how it is rendered, the traced data its
// response is made from (the group's energy response and its published direct
// response) and the sources that feed it.
struct RenderPairDescription {
  SourceGroup* group = nullptr;  // keeps the render pair's slot between updates
  const DirectResponse* direct = nullptr;  // null or empty: no direct path
  std::uint32_t mode = 0;                  // RenderModeBits
  std::uint8_t skip = 0;
  std::uint8_t readWrite = 0;
  std::uint32_t renderPair = ~0u;  // written back when the publish pass makes the pair
  std::uint32_t responseLength = 0;
  std::uint32_t segment = 0;  // samples per energy-response bin
  float sampleRate = 48000.0f;
  float energyScale = 1.0f;
  float maximumDelay = 0.0f;
  float distance = 0.0f;
  float times[3] = {0, 0, 0};  // t1, t2, t3
  float timeOffset = 0.0f;     // removed from the whole response
  LateReverbParameters lateReverb;
  std::uint32_t flags = 0;
  const PathArrival* paths = nullptr;  // time-sorted
  std::uint64_t pathCount = 0;
  std::uint32_t firstPath = 0;  // into the snapshot's path arrivals
  std::uint32_t firstSource = 0;  // into the snapshot's pair sources
  std::uint32_t sourceCount = 0;
  // The scene-result items of the update, one a source in source order; set by the
  // fill before the pair's response is computed.
  ScenePairResult* resultItems = nullptr;
};

// What the update pass measures for the scene result's statistics: the listeners'
// read loads summed and the largest first latency of their convolution instances.
struct RenderStatistics {
  float loadSum = 0.0f;
  float largestLatency = 0.0f;
};

// The measured durations of the update's publish, tracing and synchronous update
// step (seconds), which motion prediction looks ahead by.
struct RenderTimings {
  float publish = 0.0f;
  float tracing = 0.0f;
  float update = 0.0f;
};

// What the render passes of one update read: listeners in order, each listener's
// pair descriptions after the previous listener's, and the jobs of the update.
struct RenderSnapshot {
  RenderSnapshot() = default;
  RenderSnapshot(const RenderSnapshot&) = delete;
  RenderSnapshot& operator=(const RenderSnapshot&) = delete;
  ~RenderSnapshot();

  // Destroys the jobs of the last dispatch; none may be queued.
  void clearJobs();
  // The i-th copy of a direct response (made on first use, then reused with its
  // storage); null when memory is short.
  DirectResponse* directCopy(std::uint32_t i);

  math::RecordArray<RenderListenerRecord> listeners;
  math::RecordArray<RenderPairDescription> pairs;
  math::RecordArray<RenderSourceRecord> sources;
  math::RecordArray<std::uint32_t> pairSources;  // indices into sources
  // The convolved pairs' identified paths as the update left them: arrival i's
  // accumulator is the i-th run of path floats.
  math::RecordArray<PathArrival> pathArrivals;
  math::RecordArray<float> pathFloats;
  std::uint32_t updateId = 0;
  // A synchronous update, run on the host's thread: its publish may release the pairs
  // that no listener read will (an asynchronous one may run on the audio thread).
  bool synchronous = false;
  float attenuationScale = 1.0f;
  float unitsPerMetre = 1.0f;
  LateReverbParameters sharedLateReverb;
  RenderTimings timings;
  RenderStatistics statistics;
  math::RecordArray<IRJob> jobs;
  JobGroup pendingJobs;
  // The pairs' direct responses as the update took them, so that later publishes,
  // which write the groups' own, leave what the jobs read alone.
  math::RecordArray<DirectResponse*> directCopies;
};

}  // namespace kyxa
