#pragma once

#include <cstdint>

#include "geometric/object_pool.h"
#include "mesh_simplification/record_array.h"

namespace kyxa {

class GeometricAudioContext;

// The link of one parametric pair into its listener's shared reverberators.
struct ReverbLink {
  explicit ReverbLink(GeometricAudioContext* owner) : context(owner) {}

  std::int64_t cluster = -1;
  std::int64_t previousCluster = -1;  // differs from `cluster` while a change cross-fades
  std::uint64_t assignedAt = 0;
  std::uint64_t assignments = 0;
  float weight = 0.0f;
  float progress = 0.0f;
  float progressTarget = 0.0f;
  float remaining = 0.0f;
  float sendRemaining = 0.0f;
  float sendGain[4] = {};
  float sendTarget[4] = {};
  float frozenGain[4] = {};
  float decay[4] = {};
  float direction[4][4] = {};
  std::uint8_t fresh = 1;
  // The pool's bookkeeping (ObjectPool).
  GeometricAudioContext* context;
  std::uint32_t poolIndex = 0;
};

// The running means of the pairs that share a cluster, one lane per band.
struct alignas(16) ReverbAccumulator {
  float meanDecay[4];
  float sumDecayEnergy[4];
  float energyLevel[4];
  float meanDirection[4][4];
  float sumEnergyDirection[4][4];
  float axisEnergy[6][4];  // the mean direction at +x, -x, +y, -y, +z, -z
  float sumEnergy[4];
  std::uint64_t contributions;
};

// One shared reverberator of a listener. Its network is built from the accumulator
// after each update.
struct ReverbCluster {
  explicit ReverbCluster(GeometricAudioContext* owner) : context(owner) {}

  ReverbAccumulator accumulator{};
  std::uint64_t users = 0;  // links whose cluster or previous cluster this is
  std::uint8_t inputWritten = 0;
  std::uint64_t active = 0;  // 1 when taken, 0 while idle
  // The pool's bookkeeping (ObjectPool).
  GeometricAudioContext* context;
  std::uint32_t poolIndex = 0;
};

// A listener's late-reverb clusters: similar parametric pairs share one, and a pair
// that changes cluster cross-fades between the two.
class ReverbClusterSet {
 public:
  // A new link for a pair; kNone when memory is short.
  std::uint32_t acquireLink(GeometricAudioContext* context) { return links.acquire(context); }
  // The link's clusters lose their users (both while a change cross-fades).
  void releaseLink(std::uint32_t index);
  // Assigns the link with the pair's decay, energy and direction; false when a new
  // cluster cannot be made.
  bool assign(std::uint32_t index, const float decay[4], const float energy[4], const float direction[4][4]);
  // The clusters' step: those without users go idle.
  void process(std::uint64_t frames);
  // Clusters taken and not idle.
  std::uint64_t clustersInUse() const { return clusters.liveCount() - idleClusters.size(); }

  std::uint64_t maxClusters = 2;
  std::uint64_t bandCount = 4;
  std::uint64_t reverbOrder = 0;
  float sampleRate = 0.0f;
  float crossfadeTime = 0.02f;
  float similarityThreshold = 0.1f;
  float memoryTime = 1.0f;
  std::uint8_t clustering = 1;
  ObjectPool<ReverbLink, 4> links;
  ObjectPool<ReverbCluster, 4> clusters;
  math::RecordArray<std::uint32_t> idleClusters;
  std::uint64_t updateStamp = 0;
  std::uint64_t framesSinceRefresh = 0;

 private:
  std::int64_t takeCluster(GeometricAudioContext* context);
  void move(ReverbLink& link, std::int64_t cluster);
};

}  // namespace kyxa
