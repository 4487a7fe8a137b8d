#pragma once

#include <cstdint>

#include "geometric/path_cache.h"

namespace kyxa {

struct PropagationMedium;
struct PropagationSnapshot;
struct SourceEntry;

// One wedge edge of a diffraction chain: the edge line (end point and unit
// direction), its binormal, the two face normals with the side that faces the
// listener, the point of the path on the edge, the wedge angle and the medium.
struct alignas(16) DiffractionVertex {
  float origin[4] = {0, 0, 0, 0};
  float direction[4] = {0, 0, 0, 0};
  float binormal[4] = {0, 0, 0, 0};
  float faceNormals[2][4] = {{0, 0, 0, 0}, {0, 0, 0, 0}};
  std::uint64_t side = 0;
  float apex[4] = {0, 0, 0, 0};
  float wedgeAngle = 0.0f;  // radians
  const PropagationMedium* medium = nullptr;
};

// A chain of up to ten edges from its start point (the emitter of the walk).
struct alignas(16) DiffractionPath {
  DiffractionVertex vertices[PathRecord::kMaximumVertices];
  float start[4] = {0, 0, 0, 0};
  std::uint32_t groupSlot = 0;
  std::uint32_t count = 0;
  PathKeyEntry entries[PathRecord::kMaximumVertices] = {};
};

// Per band the energy factor g^2 of one edge: the wedge coefficient with an
// approximated transition function, joined continuously to the unobstructed field
// at the shadow boundary (1 on the lit side).
void computeEdgeDiffraction(const DiffractionVertex& vertex, const float towardSource[4],
                            const float towardListener[4], const float wavelengths[4], float out[4]);

// The band energies, delay and length of a chain from the listener at its start to
// the source; false when the delay passes the source's maximum delay at a vertex.
bool evaluateDiffractedPath(const PropagationSnapshot& snapshot, const DiffractionPath& path,
                            const SourceEntry& source, const float sourcePosition[4], float energy[4], float* delay,
                            float* length);

}  // namespace kyxa
