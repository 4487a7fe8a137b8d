#pragma once

#include <cstdint>

#include "geometric/path_cache.h"
#include "propagation/tracing/object_reference.h"

namespace kyxa {

struct PropagationMedium;
struct PropagationSnapshot;
struct SourceEntry;
struct ListenerEntry;

// The side tolerance of the chain tests, in metres.
inline constexpr float kSideToleranceMetres = 0.1f;

// One wedge edge of a diffraction chain: the edge from a to b (unit direction,
// length), the wedge's outward normal and binormal, the two face normals with the
// side the chain arrives through, the ray hit that produced it and the nearest edge
// point, the reference point and plane of incidence, the point of the path on the
// edge, the wedge angle, the medium, and the bend of a resampled ray with its density.
struct alignas(16) DiffractionVertex {
  float a[4] = {0, 0, 0, 0};
  float b[4] = {0, 0, 0, 0};
  float direction[4] = {0, 0, 0, 0};
  float wedgeNormal[4] = {0, 0, 0, 0};
  float binormal[4] = {0, 0, 0, 0};
  float faceNormal[2][4] = {{0, 0, 0, 0}, {0, 0, 0, 0}};
  float hitPoint[4] = {0, 0, 0, 0};
  float edgePoint[4] = {0, 0, 0, 0};
  float apex[4] = {0, 0, 0, 0};
  float reference[4] = {0, 0, 0, 0};
  float incidencePlane[4] = {0, 0, 0, 0};
  std::uint64_t side = 0;
  const PropagationMedium* medium = nullptr;
  float length = 0.0f;
  float wedgeAngle = 0.0f;  // radians
  float bendAngle = 0.0f;
  float density = 0.0f;

  // Whether a point after the vertex lies in front of the face the chain leaves
  // over and behind the other (within the tolerance), within reach of the plane
  // of incidence.
  bool admits(const float point[4], float tolerance, float reach) const;
  // The vertex of edge record `edge` of a placed object: ends through its
  // transform, normals through its axis rows and renormalised.
  void build(const ObjectReference& reference, const DiffractionEdge& edge);
};

// A ray hit next to a diffraction edge: the ray, the hit distance and normal, the
// object reference and edge index hit, the ray's medium and its last event (2 after
// a diffraction).
struct DiffractionHit {
  float origin[4] = {0, 0, 0, 0};
  float direction[4] = {0, 0, 0, 0};
  float normal[4] = {0, 0, 0, 0};
  float distance = 0.0f;
  float rayOffset = 0.0f;
  std::uint32_t reference = 0;
  std::uint32_t edgeIndex = 0;
  std::uint32_t event = 0;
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

  // Turns the hit into the next vertex of the chain (a new chain unless the ray
  // was last diffracted): false when the chain is full, the vertex cannot be set
  // up, it does not continue the chain or the hit cannot be seen from the edge.
  bool appendHitEdge(const PropagationSnapshot& snapshot, const DiffractionHit& hit);
  // The edge point nearest to the vertex's hit point; false when a surface within
  // six wavelengths hides the hit point from it.
  static bool checkEdgePoint(const PropagationSnapshot& snapshot, DiffractionVertex& vertex, float wavelength,
                             float rayOffset);
  // Copies the key list (unless it is this path's own) and rebuilds vertices
  // `first` onwards from their edge records, each set up and chain-tested again.
  bool rebuildFromKey(const PropagationSnapshot& snapshot, std::uint32_t keySlot, std::uint32_t keyCount,
                      const PathKeyEntry* keyEntries, std::uint32_t first);
  // The path keys of a key list, both taken from the listener end: reverse for a
  // chain that starts at a source, forward for one that starts at a listener.
  static std::uint32_t reverseKey(std::uint32_t slot, std::uint32_t n, const PathKeyEntry* list);
  static std::uint32_t forwardKey(std::uint32_t slot, std::uint32_t n, const PathKeyEntry* list);
  std::uint32_t reverseKey() const { return reverseKey(groupSlot, count, entries); }
  std::uint32_t forwardKey() const { return forwardKey(groupSlot, count, entries); }

  // Bends a ray that left the chain's last vertex and reached an ordinary surface:
  // per vertex the length from the start added to the attenuation sum and the
  // delay, and the band energy weighted by the deflection density of its bend over
  // the density it was drawn with.
  void attenuateRay(const PropagationSnapshot& snapshot, float energy[4], float attenuation[4], float* delay) const;
  // The apex solve, the validity class and the visibility check for the end point
  // (one metre in scene units `metre`): the class, 0 when either fails.
  std::uint32_t refine(const PropagationSnapshot& snapshot, const float endPoint[4], float rayOffset, float metre,
                       float direction[4]);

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

// The same with the face on the other side of the wedge, for a chain stored from
// the source end.
void computeEdgeDiffractionMirrored(const DiffractionVertex& vertex, const float towardSource[4],
                                    const float towardListener[4], const float wavelengths[4], float out[4]);

// Whether a new vertex continues the chain from the previous one: it crosses the
// previous arriving face's plane or its plane of incidence, or lies in front of
// that face (within the tolerance) and behind the incidence plane or within reach.
bool continuesChain(const DiffractionVertex& vertex, const DiffractionVertex& previous, float tolerance, float reach);

// The band energies, delay and length of a chain from the listener at its start to
// the source; false when the delay passes the source's maximum delay at a vertex.
bool evaluateDiffractedPath(const PropagationSnapshot& snapshot, const DiffractionPath& path,
                            const SourceEntry& source, const float sourcePosition[4], float energy[4], float* delay,
                            float* length);
// Its mirror for a chain from the source at its start to the listener, with the
// listener's maximum delay and directivity.
bool evaluateDiffractedPathToListener(const PropagationSnapshot& snapshot, const DiffractionPath& path,
                                      const ListenerEntry& listener, const float listenerPosition[4], float energy[4],
                                      float* delay, float* length);

}  // namespace kyxa
