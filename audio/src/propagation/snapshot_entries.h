#pragma once

#include <cstdint>

struct kyxAudioSource2_;
struct kyxAudioListener_;

namespace kyxa {

class Random;
struct ListenerState;
struct SourceState;
struct InternalHRTF;
struct InternalDTF;

// Spherical-harmonic directivity data: (order + 1)^2 four-band coefficient vectors;
// none while the coefficients are null.
struct DirectivityPattern {
  const float (*coefficients)[4] = nullptr;
  std::uint64_t order = 0;
};

// A shape attached to a source or listener (or standing for a group's member): its
// frame, sampling function and area. Its data is the snapshot's sphere or mesh
// record at the data index (a mesh's when it samples a mesh surface).
struct ObjectPrimitive {
  // Draws a point and its outgoing direction in the shape's frame with a four-band
  // weight and a density (per unit area), from the caller's generator.
  using Sample = void (*)(const void* data, Random& random, float point[4], float direction[4], float weight[4],
                          float* density);
  float transform[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 0}};
  const void* data = nullptr;
  std::uint32_t dataIndex = 0;
  Sample sample = nullptr;
  float weight = 1.0f;
  float area = 0.0f;
  float boundsMin[4] = {0, 0, 0, 0};
  float boundsMax[4] = {0, 0, 0, 0};
};

// What the snapshot entries of listeners and sources share. Rows map a point p to
// p.x row0 + p.y row1 + p.z row2 + row3.
struct alignas(16) PointEntry {
  float rotation[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  float position[4] = {0, 0, 0, 0};
  float inverseRotation[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  float inverseTranslation[4] = {0, 0, 0, 0};
  float velocity[4] = {0, 0, 0, 0};
  float angularVelocity[4] = {0, 0, 0, 0};
  float localCentre[4] = {0, 0, 0, 0};
  float radius = 0.0f;
  float maximumDelay = 0.0f;
  float estimate = 1.0f;
  std::uint32_t primitiveCount = 0;
  std::uint32_t firstPrimitiveIndex = 0;
  const ObjectPrimitive* primitives = nullptr;
  float boundsMin[4] = {0, 0, 0, 0};
  float boundsMax[4] = {0, 0, 0, 0};
  DirectivityPattern pattern;  // the harmonic data of mode 1, from the prepared shared record
  std::uint32_t directivityMode = 0;
  std::uint32_t objectSlot = 0;
  float directivityShape[4] = {0, 0, 0, 0};
  float axes[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  float occlusionWeight = 1.0f;
  std::uint32_t flags = 0;
  // The shared directivity record: in a full update's snapshot as the bookkeeping left
  // it (cleared when its preparation fails), else only once prepared.
  InternalDTF* sharedDTF = nullptr;

  // World point of a local point, world direction of a local one, and back.
  void toWorld(const float local[4], float world[4]) const;
  void toWorldDirection(const float local[4], float world[4]) const;
  void toLocal(const float world[4], float local[4]) const;
  void toLocalDirection(const float world[4], float local[4]) const;
  // The inverse rows from the rotation and position: the adjugate over the
  // determinant, without assuming orthonormal rows.
  void computeInverse();
};

struct ListenerEntry : PointEntry {
  float rayCountMultiplier = 1.0f;  // scales the listener's rays and direct-sound samples
  float property10Squared = 0.0f;
  float headRotation[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  kyxAudioListener_* listener = nullptr;
  ListenerState* state = nullptr;
  float linearGain = 1.0f;
  std::uint32_t virtualSourceCount = 0;
  float bandLevels[4] = {0, 0, 0, 0};  // sound pressures the pairs stay audible above
  InternalHRTF* sharedHRTF = nullptr;  // the head-related data of binaural layouts; as sharedDTF

  // Bends a world direction's azimuth in the head frame away from the sides
  // (phi - 0.143 sin 2 phi), keeping its elevation; a unit world direction.
  void warpDirection(const float direction[4], float out[4]) const;
};

struct SourceEntry : PointEntry {
  float connectionProbability = 0.0f;
  float property12Squared = 0.0f;
  kyxAudioSource2_* source = nullptr;
  float soundPower = 0.0f;  // watts
  float nearDistance = 0.0f;
  float farDistance = 0.0f;
  std::uint32_t furtherValue = 0;
};

}  // namespace kyxa
