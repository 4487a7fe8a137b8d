#pragma once

#include <cstdint>

#include "dsp/layout/channel_layout.h"
#include "geometric/audio_block_io.h"
#include "geometric/object_pool.h"
#include "platform/memory.h"
#include "platform/sample_buffer.h"
#include "platform/thread_pool.h"
#include "mesh_simplification/record_array.h"
#include "rendering/kernels/gain_ramp.h"
#include "rendering/paths/path_delay_renderer.h"
#include "rendering/reflection_renderer.h"
#include "rendering/reverb_clusters.h"
#include "rendering/room_modes.h"
#include "rendering/sh/sh_data_set.h"

namespace kyxa {

class GeometricAudioContext;
class HRTF;

struct SourceRenderState;
struct ListenerRenderState;

// Frees a render state on "KYXA Update", under the render lock, so that no listener
// read is using it; a listener's record stays for the next listener of its index.
template <class State>
class RenderStateAsyncDeleter final : public ThreadPool::Job {
 public:
  RenderStateAsyncDeleter() { priority = 1.0f; }
  void run() override;

  GeometricAudioContext* context = nullptr;
  std::uint32_t index = ~std::uint32_t(0);
};
using SourceRenderStateAsycDeleter = RenderStateAsyncDeleter<SourceRenderState>;
using ListenerRenderStateAsyncDeleter = RenderStateAsyncDeleter<ListenerRenderState>;
template <>
void SourceRenderStateAsycDeleter::run();
template <>
void ListenerRenderStateAsyncDeleter::run();

// What the audio thread hands in for one source: its last block, averaged to one
// channel. Readers never write it: each pair entry keeps its own place in the blocks.
struct SourceRenderState {
  explicit SourceRenderState(GeometricAudioContext* owner) : context(owner) {}

  // Averages the block's channels into `input`, counts the block and stores its
  // frame count; false, with the state unchanged, when the input cannot grow.
  bool writeInput(const AudioBlockIO& block);
  // Before the first write: makes room for blocks of up to `frames` frames.
  bool prepareInput(std::uint64_t frames) { return input.frames() >= frames || input.resize(1, frames); }

  SampleBuffer input;
  std::uint64_t frames = 0;
  std::uint64_t pairReferences = 0;
  // Never 0 for a live state: every created or reset state takes a fresh one, so
  // entries of an earlier source in the same slot are recognised as stale.
  std::uint32_t generation = 0;
  std::uint32_t blockCounter = 0;
  ChannelLayout layout;
  SourceRenderStateAsycDeleter deleter;
  // The pool's bookkeeping (ObjectPool).
  GeometricAudioContext* context = nullptr;
  std::uint32_t poolIndex = 0;
};

// One source feeding a render pair, with its own read position in the source's blocks.
struct PairSourceEntry {
  SourceRenderState* state = nullptr;
  std::uint32_t generation = 0;
  GainRamp gain;
  std::uint64_t readPosition = 0;
  std::uint32_t lastUpdate = 0;
  std::uint32_t expectedBlock = 0;
};

// Render-mode bits of a pair.
enum RenderModeBits : std::uint32_t {
  kModeConvolution = 1,  // the pair's impulse response
  kModeParametric = 2,   // parametric direct path and late-reverb link
  kModeDirectConvolution = 4,
};

// One listener-source pair that a listener hears.
struct RenderPair {
  explicit RenderPair(GeometricAudioContext* owner) : context(owner) {}

  SampleBuffer mix;
  SampleBuffer directOutput;
  math::RecordArray<PairSourceEntry> entries;
  std::int64_t convolutionInstance = -1;
  std::int64_t mainFilter = -1;
  std::int64_t directFilter = -1;
  ReflectionRenderer reflectionRenderer;
  // The parametric route: the traced direct sound as delayed band-weighted harmonics.
  PathDelayRenderer directPath;
  std::int64_t reverbLink = -1;
  std::uint64_t mixChannels = 1;
  std::uint64_t filterLength = 1;
  std::uint32_t previousMode = 0;
  std::uint32_t mode = 0;
  GainRamp parametricGain;
  GainRamp convolutionGain;
  GainRamp directGain;
  float pairSampleRate = 0.0f;
  std::uint32_t slotIndex = 0;
  std::uint32_t lastUpdate = 0;
  float staleCountdown = 0.0f;
  std::uint8_t modeChanged = 0;
  std::uint8_t readWrite = 0;
  std::uint8_t reverbLinkPending = 1;
  std::uint8_t freshPair = 1;
  // Released on the audio thread's side: no read or update uses it, and the host's
  // next source reset or synchronous update frees it.
  std::uint8_t handedOver = 0;
  // The listener's publish count at the last read that rendered the pair; 0: never read.
  std::uint32_t readAtPublish = 0;
  // The pool's bookkeeping (ObjectPool).
  GeometricAudioContext* context = nullptr;
  std::uint32_t poolIndex = 0;
};

// What the renderer keeps for one listener. The record outlives its listener and is
// rebuilt for the next listener that takes its index.
struct ListenerRenderState {
  ListenerRenderState() = default;
  ListenerRenderState(const ListenerRenderState&) = delete;
  ListenerRenderState& operator=(const ListenerRenderState&) = delete;

  std::uint64_t harmonics() const { return (order + 1) * (order + 1); }

  ObjectPool<RenderPair, 8> pairs;
  ReverbClusterSet reverbClusters;
  RoomModeBank roomModes;  // colours reverbOutput
  math::RecordArray<RoomModeCandidate> roomModeCandidates;
  SampleBuffer ambisonicMix;
  SampleBuffer reverbOutput;
  std::uint64_t order = 0;
  std::uint64_t reverbOrder = 0;
  ChannelLayout layout;
  // The layout's decoder (one row of harmonic weights per output channel, for the
  // head facing the context's axes), made with the state.
  SHDataSet layoutDecoder;
  // The decode matrix for the listener's orientation (output channels by harmonics of
  // `decodeOrder`, rows of the coefficient-record stride), the copy the reader
  // applies, and the cross-fade time left.
  AlignedArray<float> decodeMatrix;
  AlignedArray<float> appliedDecode;
  std::uint64_t decodeOrder = 0;
  std::int64_t appliedDecodeOrder = -1;
  float decodeFadeRemaining = 0.0f;
  GainRamp outputGain{1.0f, 1.0f, 0.0f};
  // Binaural layouts: the shared HRTF record's harmonic spectra turned to the
  // orientation of the latest responses, and its harmonic impulse responses turned
  // to the listener's orientation, which the filter that convolves ambisonicMix is
  // loaded with.
  SHDataSet turnedHarmonicHRTF;
  SHDataSet turnedTaps;
  SampleBuffer hrtfUpload;
  std::int64_t convolutionInstance = -1;
  std::int64_t hrtfFilter = -1;
  std::uint32_t updateCounter = 0;
  float renderLoad = 0.0f;  // share of the block's real-time duration the last read took
  float latencyA = 0.0f;
  float latencyB = 0.0f;
  ListenerRenderStateAsyncDeleter deleter;
  std::uint8_t firstUpdate = 1;
  std::uint32_t publishCount = 0;  // the publishes that reached the listener
  bool live = false;
};

}  // namespace kyxa
