#pragma once

#include <cstdint>

#include "geometric/object_pool.h"
#include "mesh_simplification/record_array.h"
#include "platform/memory.h"

namespace kyxa {

class GeometricAudioContext;
class Random;
class SampleBuffer;

// A delay line of four-lane samples (one lane per band).
struct ReverbDelay {
  // Sets the length, zeroed from position 0; false when memory is short.
  bool resize(std::uint32_t samples);
  void clear();

  AlignedArray<float> samples;
  std::uint32_t length = 0;
  std::uint32_t position = 0;
};

// A recirculating delay whose loop runs through an allpass: y = a v + s with
// v = g (main output) + x - a s written into the allpass line, y into the main line.
struct FeedbackUnit {
  ReverbDelay main;
  ReverbDelay allpass;
  float gain[4] = {1, 1, 1, 1};
  float coefficient[4] = {1, 1, 1, 1};
};

// A series allpass: v = c s + u into the line, output s - c v.
struct AllpassDiffuser {
  ReverbDelay line;
  float coefficient[4] = {1, 1, 1, 1};
};

// One recirculating unit of a cluster: three feedback units summed, then four
// diffusers in series.
struct ReverbLine {
  FeedbackUnit units[3];
  AllpassDiffuser diffusers[4];
};

// Per line, the band gains into the four first-order harmonic rows: the set in use
// and the one it fades to.
struct alignas(16) ReverbOutputMatrix {
  float current[4][4][4] = {};
  float target[4][4][4] = {};
  float scaledEnergy[4] = {1, 1, 1, 1};
  std::uint8_t reset = 1;
};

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

  // Zeroes every delay line of the network.
  void clearLines();

  static constexpr std::uint32_t kLines = 4;
  ReverbLine lines[kLines];
  std::uint32_t lineCount = 0;  // 0 until the first network build
  ReverbOutputMatrix matrix;
  float matrixFade = 0.0f;  // seconds left of the output-matrix cross-fade
  float sampleRate = 0.0f;
  AlignedArray<float> input;  // four lanes per frame of the step
  ReverbAccumulator accumulator{};
  std::uint64_t users = 0;  // links whose cluster or previous cluster this is
  std::uint8_t inputWritten = 0;
  std::uint64_t active = 0;  // 1 when taken, then counts the network builds; 0 while idle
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
  // Once per update, after the pairs' assignments: the clusters' means from the
  // links that feed them (weights decaying over the memory time), their networks
  // rebuilt, and the send gains aimed at the new levels. `random` gives each new
  // network its delay lengths.
  void update(Random& random, float crossfade);
  // Clears the delay lines of the link's cluster when the link is settled in it and
  // it has no other user (a pair whose route changed starts from silence).
  void clearSoleCluster(std::uint32_t link);
  // Sizes the active clusters' inputs for a step of the given frames.
  void prepareInputs(std::uint64_t frames);
  // Adds a run of the pair's four-band send (four lanes per frame) at the step's
  // offset into its cluster's input, cross-fading while the link changes cluster.
  void feed(std::uint32_t link, const float* send, std::uint64_t frames, std::uint64_t offset);
  // The clusters' step: every active network adds its output into rows 0 to 3 of
  // the output; clusters without users go idle.
  void process(SampleBuffer& output, std::uint64_t frames);

  // The network of a cluster for decay T, energy level E and direction M (W, Y, Z, X
  // rows), one lane per band.
  static void buildNetwork(ReverbCluster& cluster, const float decay[4], const float energy[4],
                           const float direction[4][4], float sampleRate, Random& random, float crossfade);
  // The target gains of every line for the scaled energy and direction.
  static void computeOutputMatrix(ReverbOutputMatrix& matrix, const float scaledEnergy[4],
                                  const float direction[4][4]);
  // The direction at +x, -x, +y, -y, +z, -z per band, floored at 1e-15.
  static void decodeAxes(const float direction[4][4], float axes[6][4]);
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
  std::uint64_t stepFrames = 0;  // the frames of the step being fed
  AlignedArray<float> sendScratch;  // the gains of a fed run

 private:
  std::int64_t takeCluster(GeometricAudioContext* context);
  void move(ReverbLink& link, std::int64_t cluster);
};

}  // namespace kyxa
