#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "propagation/direct_sound_task.h"
#include "propagation/propagation_snapshot.h"
#include "propagation/source_group.h"

// Closed axis-aligned boxes that a snapshot's nearest-hit cast meets, each face with
// the box's band transmission.
struct BoxCaster {
  struct Box {
    float lo[3];
    float hi[3];
    float transmission[4];
  };
  std::vector<Box> boxes;
  int casts = 0;

  static void castNearest(void* context, kyxa::RayQuery& ray, kyxa::SurfaceHit& surface);
  void install(kyxa::PropagationSnapshot& snapshot) {
    snapshot.caster.castNearest = castNearest;
    snapshot.caster.context = this;
  }
};

// The triangles of a test mesh, each face with one band transmission: the nearest
// hit of a ray, found by testing every triangle.
struct MeshCaster {
  std::vector<float> positions;  // four floats a vertex
  std::vector<std::uint32_t> triangles;
  float transmission = 0.0f;

  static void castNearest(void* context, kyxa::RayQuery& ray, kyxa::SurfaceHit& surface);
  void install(kyxa::PropagationSnapshot& snapshot) {
    snapshot.caster.castNearest = castNearest;
    snapshot.caster.context = this;
  }
};

// Air of the given band exponents, energy scale 1 and 343 m/s.
kyxa::PropagationMedium testAir(float exponent = -0.001f);

// A point listener and sources for one group of a snapshot.
struct DirectSoundScene {
  DirectSoundScene();
  // Adds a point source at a position; answers its index.
  std::size_t addSource(float x, float y, float z, std::uint32_t flags = 0);
  // Points the group at the sources (call after the last addSource).
  void bindMembers();
  kyxa::DirectSoundTask task() const;
  // Runs one evaluation.
  void evaluate();

  kyxa::PropagationSnapshot snapshot;
  kyxa::PropagationMedium air;
  kyxa::SourceEntry virtualSource;
  std::vector<std::unique_ptr<kyxa::SourceState>> states;
  kyxa::SourceGroup group;
  BoxCaster caster;
  float gainRise = 1.0f;
  float gainFall = 1.0f;
  std::uint64_t sampleCount = 100;
  float responseLength = 100.0f;
  float binLength = 1.0f;
  std::uint8_t blend = 0;
  std::uint8_t warp = 0;
};

// (order + 1)^2 four-band coefficient vectors, each band the same value.
std::vector<float> uniformCoefficients(std::uint64_t order, float value);
