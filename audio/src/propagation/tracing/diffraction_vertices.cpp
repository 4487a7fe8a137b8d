/*
 * Builds the vertices of a diffraction chain from edge records, decides whether one vertex may
 * follow another, and derives the keys under which chains are cached. appendHitEdge extends a
 * chain from a ray hit and rebuildFromKey restores one from its entries; both go through build,
 * setUpVertex and continuesChain in that order. A vertex is tested against the side and incidence
 * plane of the one before it, so a chain has to be completed from its start onwards.
 */
#include <algorithm>
#include <cmath>

#include "propagation/propagation_snapshot.h"
#include "propagation/tracing/diffraction_path.h"
#include "propagation/vector_math.h"

namespace kyxa {
namespace {

void unitDirection(const float (&m)[4][4], const float d[4], float out[4]) {
  transformDirection(m, d, out);
  prop::normalise3(out);
}

float along(const float from[4], const float to[4], const float n[4]) {
  const float d[4] = {to[0] - from[0], to[1] - from[1], to[2] - from[2], 0.0f};
  return prop::dot3(d, n);
}

// Two edge indices share one record, so 6 and 7 both select record 3. A reference or index out of
// range, or an object without edge data, gives null.
const DiffractionEdge* edgeRecord(const PropagationSnapshot& snapshot, std::uint32_t reference,
                                        std::uint32_t edgeIndex) {
  if (reference >= snapshot.objectReferences.size()) return nullptr;
  const DiffractionEdgeData* data = snapshot.objectReferences[reference].edgeData();
  if (!data || edgeIndex / 2 >= data->edges.size()) return nullptr;
  return &data->edges[edgeIndex / 2];
}

}  // namespace

// Fills only the geometry; side, incidence plane, hit data and medium keep the values of the
// slot's last use until they are set separately.
void DiffractionVertex::build(const ObjectReference& placed, const DiffractionEdge& edge) {
  transformPoint(placed.localToWorld, edge.start, a);
  transformPoint(placed.localToWorld, edge.end, b);
  for (int i = 0; i < 4; ++i) direction[i] = b[i] - a[i];
  length = prop::normalise3(direction);
  unitDirection(placed.localToWorld, edge.bisector, wedgeNormal);
  binormal[0] = wedgeNormal[1] * direction[2] - wedgeNormal[2] * direction[1];
  binormal[1] = wedgeNormal[2] * direction[0] - wedgeNormal[0] * direction[2];
  binormal[2] = wedgeNormal[0] * direction[1] - wedgeNormal[1] * direction[0];
  binormal[3] = 0.0f;
  unitDirection(placed.localToWorld, edge.normalA, faceNormal[0]);
  unitDirection(placed.localToWorld, edge.normalB, faceNormal[1]);
  wedgeAngle = edge.exteriorAngle;
}

bool DiffractionVertex::admits(const float point[4], float tolerance, float reach) const {
  const float* leaving = faceNormal[side ? 1 : 0];
  const float* arriving = faceNormal[side ? 0 : 1];
  return along(a, point, leaving) > -tolerance && along(a, point, arriving) < tolerance &&
         along(a, point, incidencePlane) <= reach;
}

bool continuesChain(const DiffractionVertex& v, const DiffractionVertex& p, float tolerance, float reach) {
  // This is the face that admits calls leaving: the next edge has to reach in front of it.
  const float* n = p.faceNormal[p.side ? 1 : 0];
  const float f1 = along(p.a, v.a, n);
  const float f2 = along(p.a, v.b, n);
  // Opposite signs mean that the edge crosses the plane, so part of it lies in front: ends at 0.4
  // and -0.2 pass at once. An end exactly on the plane gives 0 and goes on to the later tests.
  if (f1 * f2 < 0.0f) return true;
  const float g1 = along(p.a, v.a, p.incidencePlane);
  const float g2 = along(p.a, v.b, p.incidencePlane);
  if (g1 * g2 < 0.0f) return true;
  return f1 > -tolerance && f2 > -tolerance && ((g1 <= 0.0f && g2 <= 0.0f) || (g1 <= reach && g2 <= reach));
}

bool DiffractionPath::checkEdgePoint(const PropagationSnapshot& snapshot, DiffractionVertex& v, float wavelength,
                                     float rayOffset) {
  // A hit beyond the end of the edge is held to that end: on an edge of length 2, a projection of
  // 2.5 gives 2.
  const float s = std::clamp(along(v.a, v.hitPoint, v.direction), 0.0f, v.length);
  for (int i = 0; i < 3; ++i) v.edgePoint[i] = v.a[i] + s * v.direction[i];
  v.edgePoint[3] = 0.0f;
  RayQuery ray;
  for (int i = 0; i < 4; ++i) ray.origin[i] = v.edgePoint[i], ray.direction[i] = v.hitPoint[i] - v.edgePoint[i];
  const float d = prop::normalise3(ray.direction);
  if (d == 0.0f) return true;
  ray.minimum = rayOffset;
  // A 0.5 m wavelength with one unit per metre and an offset of 0.01 gives 2.98. When the offsets
  // use up the range, the point is accepted without a cast.
  ray.maximum = 6.0f * wavelength * snapshot.unitsPerMetre - 2.0f * rayOffset;
  if (!(ray.maximum > ray.minimum)) return true;
  SurfaceHit surface;
  snapshot.caster.castNearest(snapshot.caster.context, ray, surface);
  return !(ray.hitIndex >= 0 && d > ray.maximum);
}

bool DiffractionPath::appendHitEdge(const PropagationSnapshot& snapshot, const DiffractionHit& hit) {
  const std::uint32_t c = hit.event == 2 ? count : 0;
  if (c >= PathRecord::kMaximumVertices || !hit.medium) return false;
  const DiffractionEdge* edge = edgeRecord(snapshot, hit.reference, hit.edgeIndex);
  if (!edge) return false;
  const ObjectReference& placed = snapshot.objectReferences[hit.reference];
  entries[c] = {placed.objectId, hit.reference, hit.edgeIndex};
  DiffractionVertex& v = vertices[c];
  v.build(placed, *edge);
  const float tolerance = kSideToleranceMetres * snapshot.unitsPerMetre;
  if (!setUpVertex(c, tolerance)) return false;
  if (c > 0 && !continuesChain(v, vertices[c - 1], tolerance, snapshot.unitsPerMetre)) return false;
  for (int i = 0; i < 3; ++i) v.hitPoint[i] = hit.origin[i] + hit.distance * hit.direction[i];
  v.hitPoint[3] = 0.0f;
  if (!checkEdgePoint(snapshot, v, hit.medium->wavelength[0], hit.rayOffset)) return false;
  // Replaces the binormal from build with the surface normal, from which attenuateRay takes its
  // incidence angle. Chains from rebuildFromKey do not get this replacement.
  for (int i = 0; i < 4; ++i) v.binormal[i] = hit.normal[i];
  v.medium = hit.medium;
  // Set last, so a hit rejected above leaves the chain's length unchanged.
  count = c + 1;
  return true;
}

bool DiffractionPath::rebuildFromKey(const PropagationSnapshot& snapshot, std::uint32_t keySlot,
                                     std::uint32_t keyCount, const PathKeyEntry* keyEntries, std::uint32_t first) {
  // Passing the path's own entries rebuilds in place and keeps slot and count. With `first` above
  // 0 the vertices before it must already be built, because vertex `first` is tested against its
  // predecessor.
  if (keyEntries != entries) {
    groupSlot = keySlot;
    count = std::min(keyCount, PathRecord::kMaximumVertices);
    std::copy(keyEntries, keyEntries + count, entries);
  }
  const float tolerance = kSideToleranceMetres * snapshot.unitsPerMetre;
  for (std::uint32_t i = first; i < count; ++i) {
    const DiffractionEdge* edge = edgeRecord(snapshot, entries[i].referenceIndex, entries[i].edgeIndex);
    if (!edge) return false;
    DiffractionVertex& v = vertices[i];
    v.build(snapshot.objectReferences[entries[i].referenceIndex], *edge);
    if (!setUpVertex(i, tolerance)) return false;
    if (i > 0 && !continuesChain(v, vertices[i - 1], tolerance, snapshot.unitsPerMetre)) return false;
    v.medium = snapshot.medium;
  }
  return true;
}

namespace {

// Step k of a key over the entry it takes.
std::uint32_t keyStep(std::uint32_t k, const PathKeyEntry& e) {
  // The position k enters the multipliers, so the same edges in another order normally give
  // another key. Halving the edge index makes both indices of an edge count as one, and
  // referenceIndex takes no part.
  const std::uint32_t c = k * 0x8DA6B343u;
  return (c ^ 0x6626DDFDu) * e.objectId + (e.edgeIndex / 2) * (c ^ 0xF2950A5Fu);
}

std::uint32_t keyStart(std::uint32_t slot) { return slot * 0xCB1AB31Fu + 0x8DA6B343u; }

}  // namespace

std::uint32_t DiffractionPath::reverseKey(std::uint32_t slot, std::uint32_t n, const PathKeyEntry* list) {
  std::uint32_t h = keyStart(slot);
  // Entries A, B, C are taken as C, B, A, so the chain gets the key that forwardKey gives the same
  // edges listed from the other end.
  for (std::uint32_t k = 0; k < n; ++k) h += keyStep(k, list[n - 1 - k]);
  // Zero is never returned: a sum that wraps to 0 becomes 1.
  return h ? h : 1u;
}

std::uint32_t DiffractionPath::forwardKey(std::uint32_t slot, std::uint32_t n, const PathKeyEntry* list) {
  std::uint32_t h = keyStart(slot);
  for (std::uint32_t k = 0; k < n; ++k) h += keyStep(k, list[k]);
  return h ? h : 1u;
}

}  // namespace kyxa
