#pragma once

#include <cstdint>

#include "geometric/path_cache.h"

namespace kyxa {

struct PropagationMedium;
struct PropagationSnapshot;
struct SourceEntry;

// One wedge edge of a diffraction chain: the edge from a to b (unit direction,
// length), the wedge's outward normal, the two face normals with the side the chain
// arrives through, the reference point and plane of incidence, the point of the
// path on the edge, the wedge angle and the medium.
struct alignas(16) DiffractionVertex {
  float a[4] = {0, 0, 0, 0};
  float b[4] = {0, 0, 0, 0};
  float direction[4] = {0, 0, 0, 0};
  float wedgeNormal[4] = {0, 0, 0, 0};
  float faceNormals[2][4] = {{0, 0, 0, 0}, {0, 0, 0, 0}};
  float length = 0.0f;
  float reference[4] = {0, 0, 0, 0};
  float incidencePlane[4] = {0, 0, 0, 0};
  std::uint64_t side = 0;
  float apex[4] = {0, 0, 0, 0};
  float wedgeAngle = 0.0f;  // radians
  const PropagationMedium* medium = nullptr;
};

// A chain of up to ten edges from its start point (the emitter of the walk).
struct alignas(16) DiffractionPath {
  // Chooses the face through which the chain arrives at vertex i (from its start,
  // or from the previous edge's midpoint), the reference point behind that face and
  // the plane of incidence; false when the arrival is in front of or behind both
  // faces by more than the tolerance, or the previous edge lies in front of the face.
  bool setUpVertex(std::uint32_t index, float tolerance);
  // Places the apex on every edge for the end point: closed form for one edge, else
  // Newton steps on the sum of squared segment lengths until the gradient norm is at
  // most 0.01 x (at most eight steps; the objective is quadratic, so one converges).
  void solveApexes(const float endPoint[4], float tolerance);
  // 0 when the end point lies outside what the chain reaches, 1 within the
  // geometric region, 2 within reach beyond it: the largest class of the vertices.
  std::uint32_t validityClass(const float endPoint[4], float reach, float sideTolerance) const;
  // Casts the path's segments from the end point back to the start, each apex
  // nudged off its edge along the wedge normal by 0.01 m, doubled after a blocked
  // attempt up to 0.64 m; on success the direction from the start to the first
  // nudged apex.
  bool checkVisibility(const PropagationSnapshot& snapshot, const float endPoint[4], float rayOffset, float metre,
                       float direction[4]) const;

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
