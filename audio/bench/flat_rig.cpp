/*
 * Drives a context through the flat interface, one audio block per call of block(). The
 * constructor applies the options, uploads the box for models other than 2, fills the buffers and
 * then calls block() itself for 187 blocks, so whatever block() reads must be set before that. The
 * counter block_ alone drives the motion, which makes runs repeatable. If no context can be
 * created, the constructor stops early with empty buffers, so callers check ready() before
 * block().
 */
#include "flat_rig.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include "support/test_geometry.h"

namespace flatrig {

namespace {
constexpr float kTurn = 6.2831853f;
}

// Voices are spread evenly in angle and cycle through four radii and three heights. Voice 5 of 64
// gets radius 3, height 0.3 and a starting angle of 0.49. At 0.01 radians a block, a round takes
// about 628 blocks, or 3.35 s.
void CircleScene::sourcePosition(int voice, int voices, int block, float out[3]) {
  const float radius = 1.5f * float(1 + voice % 4);
  const float a = 0.01f * float(block) + kTurn * float(voice) / float(voices);
  out[0] = radius * std::sin(a);
  out[1] = 0.3f * float(voice % 3) - 0.3f;
  out[2] = -radius * std::cos(a);
}

// The listener turns the same way at half the sources' rate, so directions relative to the head
// still change by 0.005 radians a block.
void CircleScene::listenerForward(int block, float out[3]) {
  const float yaw = 0.005f * float(block);
  out[0] = std::sin(yaw);
  out[1] = 0;
  out[2] = -std::cos(yaw);
}

FlatRig::FlatRig(int voices, const Options& options) : voices_(voices), circles_(options.circles) {
  const kyxAudioFlatConfiguration configuration{20, voices, int(kRate), kBlock, 0};
  if (kyxAudio_CreateContext(&context_, &configuration) != 0) {
    // ready() and the destructor both go by this pointer, so it must be null after a failure.
    context_ = nullptr;
    return;
  }
  if (options.reflections) {
    kyxAudio_Enable(context_, KYX_AUDIO_FLAT_SWITCH_REFLECTIONS, 1);
    kyxAudio_Enable(context_, KYX_AUDIO_FLAT_SWITCH_REVERB, 1);
  }
  if (options.traced) kyxAudio_Enable(context_, KYX_AUDIO_FLAT_SWITCH_RAY_TRACED, 1);
  if (options.everyBlock) kyxAudio_SetSourceUpdatePeriod(context_, 0);
  if (options.model != 2) {
    uploadBox();
    kyxAudio_SetReflectionModel(context_, uint32_t(options.model));
    // The dynamic room settles under blocking updates (the real-time road keeps it).
    for (int i = 0; options.model == 1 && i < 50; ++i) kyxAudio_UpdateRoomModelBlockingNonRealTime(context_, 0.1f);
  }
  input_.resize(kBlock);
  for (int i = 0; i < kBlock; ++i) input_[std::size_t(i)] = std::sin(float(i) * 0.05f);
  // resize() fills with zeros, so the first block adds to a silent mix.
  left_.resize(kBlock), right_.resize(kBlock), mixLeft_.resize(kBlock), mixRight_.resize(kBlock);
  // A second of audio before any block is timed: every voice has rendered and taken
  // its filters, and a short run times the same steady blocks a long one does.
  for (int b = 0; b < int(kRate) / kBlock; ++b) block();
}

// Geometry and material go before the context they were created in. The null checks cover a failed
// context and model 2, which has no box.
FlatRig::~FlatRig() {
  if (geometry_) kyxAudio_DestroyAudioGeometry(geometry_);
  if (material_) kyxAudio_DestroyAudioMaterial(material_);
  if (context_) kyxAudio_DestroyContext(context_);
}

void FlatRig::block() {
  if (circles_) {
    float forward[3];
    CircleScene::listenerForward(block_, forward);
    kyxAudio_SetListenerVectors(context_, 0, 0, 0, forward[0], forward[1], forward[2], 0, 1, 0);
  }
  for (int v = 0; v < voices_; ++v) {
    float p[3];
    if (circles_) {
      CircleScene::sourcePosition(v, voices_, block_, p);
    } else {
      // An ellipse of half-axes 2 and 1.2 at height 0.2, which stays inside the box of
      // uploadBox(); widening it past 3 or 1.5 would put voices beyond the walls.
      const float a = 0.01f * float(block_) + 6.2831853f * float(v) / float(voices_);
      p[0] = 2 * std::sin(a), p[1] = 0.2f, p[2] = -1.2f * std::cos(a);
    }
    kyxAudio_SetAudioSourcePos(context_, v, p[0], p[1], p[2]);
    uint32_t status = 0;
    kyxAudio_SpatializeMonoSourceLR(context_, v, &status, left_.data(), right_.data(), input_.data());
    // left_ and right_ are reused by the next voice, so each result is added to the mix at once.
    for (int i = 0; i < kBlock; ++i) {
      mixLeft_[std::size_t(i)] += left_[std::size_t(i)];
      mixRight_[std::size_t(i)] += right_[std::size_t(i)];
    }
  }
  uint32_t status = 0;
  kyxAudio_MixInSharedReverbLR(context_, &status, mixLeft_.data(), mixRight_.data());
  benchmark::DoNotOptimize(mixLeft_.data());
  // The voices add to the mix with +=, so without clearing, each block would pile onto the last.
  std::fill(mixLeft_.begin(), mixLeft_.end(), 0.0f);
  std::fill(mixRight_.begin(), mixRight_.end(), 0.0f);
  ++block_;
}

void FlatRig::uploadBox() {
  const float lo[3] = {-3, -2, -1.5f}, hi[3] = {3, 2, 1.5f};
  const TestMesh room = shoebox(lo, hi);
  kyxAudio_CreateAudioMaterial(context_, &material_);
  kyxAudio_CreateAudioGeometry(context_, &geometry_);
  // One group spans all the triangles, giving every wall the same material, which therefore has to
  // exist first.
  const kyxAudioMeshGroup group{0, room.triangleCount(), 0, material_};
  // Vertices are four floats apart, hence the stride of 16 bytes.
  kyxAudio_AudioGeometryUploadMeshArrays(geometry_, room.positions.data(), 0, room.vertexCount(), 4 * sizeof(float),
                                         KYX_AUDIO_SCALAR_FLOAT32, room.triangles.data(), 0, room.triangles.size(),
                                         KYX_AUDIO_SCALAR_UINT32, &group, 1);
}

}  // namespace flatrig
