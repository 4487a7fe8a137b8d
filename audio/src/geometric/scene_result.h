#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "geometric/pair_intensity_response.h"
#include "platform/frequency_bands.h"
#include "platform/sample_buffer.h"

struct kyxAudioListener_;
struct kyxAudioScene_;
struct kyxAudioSource2_;

namespace kyxa {

struct CurvePoint {
  float frequency;
  float value;
};

// One listener-source pair of a result half.
struct ScenePairResult {
  kyxAudioListener_* listener = nullptr;
  kyxAudioSource2_* source = nullptr;
  std::uint32_t flags = 0;  // the request when the item was made
  PairIntensityResponse response;
  float timeOffset = 0.0f;  // seconds added to every path's arrival
  float sourcePower = 0.0f;  // watts; its root scales the rendered response
  SampleBuffer impulseResponse;  // the rendered response from the pair's time origin
  std::vector<CurvePoint> lateFieldCurves[2];  // one (frequency, value) point a band
  std::vector<float> lateFieldCoefficients;
};

// What one scene update writes for the host.
struct SceneResultHalf {
  std::vector<ScenePairResult> pairs;
  std::uint64_t readablePairs = 0;
  std::uint64_t counts[8] = {};  // properties 0 to 5, 11 and 8
  float syncDuration = 0.0f;     // property 6, seconds
  float asyncDuration = 0.0f;    // property 7, seconds
  float listenerLoadSum = 0.0f;  // property 9
  float unusedProperty = 0.0f;   // property 10, never written
  float largestLatency = 0.0f;   // property 12: the listeners' largest convolution latency
  float meanPairFigure = 0.0f;
  std::vector<FrequencyBands::Band> bands;

  // Properties 0 to 12 as floats; false for any other number.
  bool property(std::int32_t number, float& value) const;
};

}  // namespace kyxa

// The double-buffered result of a scene's updates: the update writes the front
// half and flips when no reader holds the result; readers read the other half.
// The front index (low 32 bits) and the reader count (high 32 bits) share one
// atomic word, so that a flip and a reader's lock act on both at once.
struct kyxAudioSceneResult_ {
  kyxa::SceneResultHalf halves[2];
  std::atomic<std::uint64_t> state{0};
  // kyxAudioSceneResultFlags: one word for both halves, which the host sets at any
  // time, also while an update stage writes a half and flips.
  std::atomic<std::uint32_t> request{0};
  // The scenes bound to this result: a scene leaves the list when it dies or binds
  // another result, and a result that dies first unbinds every scene on it.
  std::vector<kyxAudioScene_*> holders;

  kyxAudioSceneResult_() = default;
  kyxAudioSceneResult_(const kyxAudioSceneResult_&) = delete;
  kyxAudioSceneResult_& operator=(const kyxAudioSceneResult_&) = delete;
  ~kyxAudioSceneResult_();

  static constexpr std::uint64_t kReader = std::uint64_t(1) << 32;

  std::uint32_t front() const { return std::uint32_t(state.load(std::memory_order_acquire)); }
  kyxa::SceneResultHalf& writeHalf() { return halves[front() & 1]; }
  kyxa::SceneResultHalf& readHalf() { return halves[(front() & 1) ^ 1]; }
  void lock() { state.fetch_add(kReader, std::memory_order_acq_rel); }
  void unlock() { state.fetch_sub(kReader, std::memory_order_acq_rel); }
  // Makes the written half the read half unless a reader holds the result.
  bool flip();
  // Adds the scene to the holders; false when memory is short.
  bool attach(kyxAudioScene_* scene);
  void detach(kyxAudioScene_* scene);
};
