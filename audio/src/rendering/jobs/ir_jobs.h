#pragma once

#include <cstdint>

#include "platform/memory.h"
#include "platform/random.h"
#include "platform/sample_buffer.h"
#include "platform/thread_pool.h"
#include "rendering/synthesis/direct_path_synthesis.h"
#include "rendering/room_modes.h"
#include "rendering/synthesis/reflection_synthesis.h"

namespace kyxa {

class GeometricAudioContext;
struct DirectResponse;
struct ListenerRenderState;
struct RenderListenerRecord;
struct RenderPair;
struct RenderPairDescription;
struct RenderSnapshot;
class SHDataSet;

// What one pair's response is computed from: the listener's rotation when the job
// was made (its unit axes as columns), the update's records of listener and pair,
// their render states and the pair's direct path.
struct IRJobParameters {
  float rotation[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  const RenderListenerRecord* listener = nullptr;
  ListenerRenderState* listenerState = nullptr;
  const RenderPairDescription* pair = nullptr;
  RenderPair* renderPair = nullptr;
  GeometricAudioContext* context = nullptr;
  const DirectResponse* direct = nullptr;
  // A binaural listener's reflection spectra turned to the rotation; null: as the
  // listener's record holds them.
  const SHDataSet* reflectionHRTF = nullptr;
};

// The per-worker work of response synthesis; arrays only grow.
struct IRScratch {
  Random random{0x40b3178eull, 0x66b482dc7b995ull};
  SampleBuffer response;
  SampleBuffer directOnly;
  ReflectionScratch reflection;
  DirectPathScratch direct;
  RoomModeBank roomModes;  // the listener's selected modes, for the reflected part
};

// Computes one pair's response on "KYXA Worker" with the worker's scratch.
class IRJob final : public ThreadPool::Job {
 public:
  IRJob() { priority = 1.0f; }
  void run() override;

  IRJobParameters parameters;
  GeometricAudioContext* context = nullptr;
};

// How far a pair's load reaches into its main filter, and into its direct filter, at
// the synthesis segment length: what the passes under the render lock reserve, since
// the loads run beside the audio thread's convolution and never grow a filter.
std::uint64_t mainFilterReach(const IRJobParameters& job, std::uint64_t segment);
std::uint64_t directFilterReach(const IRJobParameters& job, std::uint64_t segment);

// The 3 x 3 rotation (rows x, y, z of the listener axes that the rotation holds as
// columns) that the direct-path renderers and the harmonic turns take.
void rotationRows(const float rotation[3][4], float rows[9]);
// The inverse of a listener rotation (its axes as rows): what turns data of the
// head's frame, such as its HRTF, into the world.
void transposeRotation(const float rotation[3][4], float out[3][4]);

}  // namespace kyxa
