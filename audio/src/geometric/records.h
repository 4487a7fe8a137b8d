#pragma once

#include <atomic>
#include <cfloat>
#include <cstdint>

#include "dsp/frequency_response.h"
#include "dsp/layout/channel_layout.h"
#include "geometric/async_deleter.h"
#include "propagation/direct_response.h"

struct kyxAudioGeometry_;
struct kyxAudioControlVolume_;

namespace kyxa {

class GeometricAudioContext;
class HRTF;
struct InternalHRTF;
struct InternalDTF;

using ControlVolumeAsyncDeleter = AsyncDeleter<kyxAudioControlVolume_>;
template <>
void ControlVolumeAsyncDeleter::run();

// A record's placement: three axes and a position, each in a four-float vector
// whose fourth element is 0.
struct alignas(16) Transform {
  float columns[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 0}};

  // As a 4 x 4 column-major matrix with (0, 0, 0, 1) in its last row.
  void read(float matrix[16]) const;
  // Takes the upper three rows of a column-major matrix; the last row is ignored.
  void write(const float matrix[16]);
};

struct alignas(16) Vector3 {
  float values[4] = {0, 0, 0, 0};
};

// What a source and a listener share: a placement, a size, a channel layout (empty
// until configured) and a directivity.
struct PointRecord {
  PointRecord(GeometricAudioContext* owner, float pointRadius, std::int32_t layoutType);

  Transform transform;
  Vector3 vectors[3];
  float radius;
  float scalars[5] = {1.0f, 10.0f, 1.0f, 1.0f, 100.0f};
  kyxAudioGeometry_* geometry = nullptr;
  GeometricAudioContext* context;
  void* userData = nullptr;
  ChannelLayout layout;
  std::int32_t directivityMode = 0;
  FrequencyResponse directivity;
  HRTF* directivityTransfer = nullptr;
};

}  // namespace kyxa

// A sound source of a geometric context.
struct kyxAudioSource2_ : kyxa::PointRecord {
  explicit kyxAudioSource2_(kyxa::GeometricAudioContext* owner);

  float property14 = 1.0f;
  float soundPower = 3.1622777e-6f;  // watts: 65 dB re 1e-12 W
  float nearDistance = 0.0f;
  float farDistance = FLT_MAX;
  std::int32_t attenuationMode = 4;
  float (*attenuationCallback)(kyxAudioSource2_* source, float a, float b, float c) = nullptr;  // mode 5
  std::atomic<std::uint32_t> flags{0x1EF};
  float property15 = 0.01f;
  std::int32_t renderStateIndex = -1;
  std::uint32_t poolIndex = 0;
  std::int32_t id = -1;
  kyxa::DirectResponse directResponse;  // the source's own, with flag 0x200
  kyxa::InternalDTF* sharedDTF = nullptr;  // the prepared directivity, shared
};

// A listener of a geometric context.
struct kyxAudioListener_ : kyxa::PointRecord {
  explicit kyxAudioListener_(kyxa::GeometricAudioContext* owner);

  float property12 = 1.0f;
  float directGainDb = 40.0f;
  float levelOffsetDb = -20.0f;  // shifts the hearing threshold the pairs stay audible above
  kyxa::FrequencyResponse hearingThreshold;
  kyxa::HRTF* hrtf = nullptr;  // none: the context's internal HRTF
  std::uint32_t flags = 0x3F;
  std::int32_t renderStateIndex = -1;
  std::uint32_t poolIndex = 0;
  kyxa::InternalHRTF* sharedHRTF = nullptr;  // the prepared HRTF of a binaural layout, shared
  kyxa::InternalDTF* sharedDTF = nullptr;
  // The two latencies of the renderer's convolution instance (seconds), reported when
  // the instance is made.
  float convolutionLatencies[2] = {0.0f, 0.0f};
};

// A scene object: a placed geometry, possibly under a parent.
struct kyxAudioObject_ {
  explicit kyxAudioObject_(kyxa::GeometricAudioContext* owner) : context(owner) {}

  kyxa::Transform transform;
  kyxa::Vector3 vectors[2];
  kyxAudioGeometry_* geometry = nullptr;
  kyxAudioObject_* parent = nullptr;
  kyxa::GeometricAudioContext* context;
  void* userData = nullptr;
  std::uint32_t flags = 1;
  std::uint32_t poolIndex = 0;
};

// A box that changes how sound propagates inside it.
struct kyxAudioControlVolume_ {
  explicit kyxAudioControlVolume_(kyxa::GeometricAudioContext* owner) : context(owner), deleter(owner, this) {}
  kyxAudioControlVolume_(const kyxAudioControlVolume_&) = delete;
  kyxAudioControlVolume_& operator=(const kyxAudioControlVolume_&) = delete;

  kyxa::Transform transform;
  float minimum[3] = {-1, -1, -1};
  float maximum[3] = {1, 1, 1};
  float fadeDistances[3] = {0, 0, 0};
  kyxa::FrequencyResponse curves[2];
  kyxa::GeometricAudioContext* context;
  std::uint32_t flags = 1;
  std::uint64_t changes = 0;
  kyxa::Transform secondTransform;
  // Written by full propagation snapshots: the inverse transform (rows), the world
  // box, the two curves over the context's bands and the change count they are of.
  float inverse[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 0}};
  float worldMinimum[4] = {0, 0, 0, 0};
  float worldMaximum[4] = {0, 0, 0, 0};
  float bandValues[2][4] = {};
  std::uint64_t bandChanges = ~std::uint64_t(0);
  std::uint32_t poolIndex = 0;
  bool deletePending = false;  // the deleter job is queued
  kyxa::ControlVolumeAsyncDeleter deleter;
};
