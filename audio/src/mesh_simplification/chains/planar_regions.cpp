/*
 * Groups triangles into nearly flat regions with a union-find forest, then lists the edges where
 * two such regions meet. segmentPlanarRegions starts with one region per triangle, merges across
 * shared edges from the flattest to the sharpest, and may then attach small regions to a
 * neighbour. buildRegionBorderChains walks that forest, so it needs the regions made from the same
 * mesh. Only a root's record describes a whole region.
 */
#include "mesh_simplification/chains/planar_regions.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "mesh_simplification/pair_hash_map.h"

namespace kyxa::math {
namespace {

constexpr float kRadians = std::numbers::pi_v<float> / 180.0f;

// A root is its own parent. The walk changes no links; the merge loop writes the roots back itself
// to keep later walks short.
std::uint32_t rootOf(const std::vector<PlanarRegion>& regions, std::uint32_t t) {
  while (regions[t].parent != t) t = regions[t].parent;
  return t;
}

// Rounding can take the dot product of two unit vectors just past 1, where acos would give NaN.
float acosClamped(float c) { return std::acos(std::clamp(c, -1.0f, 1.0f)); }

// v turned by the angle of the given cosine and sine about the unit axis k (k . v = 0).
Vec4 rotateAbout(Vec4 v, Vec4 k, float c, float s) { return v * c + cross(k, v) * s; }

}  // namespace

bool isCountedEdge(const EditableMesh& mesh, std::uint32_t e) {
  const EditableMesh::Edge& edge = mesh.edge(e);
  return edge.live() && !isRemovedPosition(mesh.position(edge.a)) && !isRemovedPosition(mesh.position(edge.b)) &&
         edge.triangles.size() == 2;
}

// Tilts the axis by the half-angle, in the plane it shares with awayFrom and on the far side. The
// max keeps the square root real if rounding leaves the cosine a little over 1.
Vec4 NormalCone::farthestDirection(Vec4 awayFrom) const {
  const Vec4 k = unit(cross(awayFrom, axis));
  return rotateAbout(axis, k, cosine, std::sqrt(std::max(0.0f, 1.0f - cosine * cosine)));
}

// Returns one cone unchanged when it already holds the other's farthest direction; otherwise the
// new axis lies midway between the two far directions. Two single normals 20 degrees apart (cosine
// 1 each) give a half-angle of 10 degrees. Nearly parallel axes leave early, as their cross
// product is too short to turn about reliably.
NormalCone mergeNormalCones(const NormalCone& s, const NormalCone& p) {
  if (dot(s.axis, p.axis) > 0.99f) return {s.axis, std::min(s.cosine, p.cosine)};
  const Vec4 farP = p.farthestDirection(s.axis);
  if (dot(farP, s.axis) >= s.cosine - 1e-5f) return s;
  const Vec4 farS = s.farthestDirection(p.axis);
  if (dot(farS, p.axis) >= p.cosine - 1e-5f) return p;
  const Vec4 axis = unit(farP + farS);
  return {axis, std::clamp(dot(axis, farP), -1.0f, 1.0f)};
}

void segmentPlanarRegions(std::vector<AdjacentPair>& pairs, const EditableMesh& mesh, const RegionSettings& settings,
                          std::vector<PlanarRegion>& regions) {
  pairs.clear();
  regions.clear();
  const std::uint32_t triangleCount = mesh.triangleCount();
  std::vector<Vec4> normals(triangleCount);
  for (std::uint32_t t = 0; t < triangleCount; ++t)
    if (mesh.triangle(t).live()) normals[t] = mesh.triangleNormal(t);

  for (std::uint32_t e = 0; e < mesh.edgeCount(); ++e) {
    if (!isCountedEdge(mesh, e)) continue;
    const std::uint32_t t0 = mesh.edge(e).triangles[0], t1 = mesh.edge(e).triangles[1];
    pairs.push_back({t0, t1, dot(unit(normals[t0]), unit(normals[t1]))});
  }
  // Ascending, because the merge loop reads from the back: the flattest pairs come first.
  std::sort(pairs.begin(), pairs.end(), [](const AdjacentPair& x, const AdjacentPair& y) { return x.dot < y.dot; });

  const float a = settings.baseAngleDeg * kRadians, maxAngle = settings.maxAngleDeg * kRadians;
  regions.resize(triangleCount);
  for (std::uint32_t t = 0; t < triangleCount; ++t) {
    const Vec4 n = unit(normals[t]);
    const bool zero = dot(n, n) == 0;
    regions[t] = {t, {zero ? Vec4{1, 0, 0, 0} : n, 1.0f}, normals[t], a, length(normals[t]), 1};
  }

  for (std::size_t k = pairs.size(); k-- > 0;) {
    const std::uint32_t c = rootOf(regions, pairs[k].first), d = rootOf(regions, pairs[k].second);
    regions[pairs[k].first].parent = c;
    regions[pairs[k].second].parent = d;
    if (c == d || dot(regions[c].cone.axis, regions[d].cone.axis) < 0.001f) continue;
    const NormalCone merged = mergeNormalCones(regions[c].cone, regions[d].cone);
    const float h = acosClamped(merged.cosine);
    const float tc = regions[c].threshold, td = regions[d].threshold;
    // h is the half-angle the joined region would have. By default either region's threshold is
    // enough; mode 3 needs both, mode 2 adds a ceiling of 45 degrees, and mode 4 looks only at a
    // limit of 22.5 degrees.
    bool accepted;
    switch (settings.mergeMode) {
      case 2: accepted = (h <= tc || h <= td) && h < std::numbers::pi_v<float> / 4; break;
      case 3: accepted = h <= tc && h <= td; break;
      case 4: accepted = h < std::numbers::pi_v<float> / 8; break;
      default: accepted = h <= tc || h <= td; break;
    }
    if (!accepted) continue;
    const std::uint32_t root = std::min(c, d), child = std::max(c, d);
    PlanarRegion& r = regions[root];
    const PlanarRegion& o = regions[child];
    r.area2 += o.area2;
    r.cone = merged;
    r.count += o.count;
    r.normalSum = r.normalSum + o.normalSum;
    // The room for growth shrinks as a region gains triangles (or area, in mode 2). With a base of
    // 10 degrees, a pair gets 10 / (0.25 * 2) = 20 degrees on top of its present h, and eight
    // triangles get 5, both capped by maxAngle.
    float m;
    switch (settings.thresholdMode) {
      case 2: m = a / (0.1f * r.area2); break;
      case 3: m = a; break;
      default: m = a / (0.25f * float(r.count)); break;
    }
    r.threshold = std::min(m + h, maxAngle);
    regions[child].parent = root;
  }

  if (!settings.absorbSmall) return;
  for (std::uint32_t c = 0; c < triangleCount; ++c) {
    if (!mesh.triangle(c).live()) continue;
    // Looked up afresh for each triangle: once a region has been attached, its other triangles are
    // judged by the new root's area.
    const std::uint32_t d = rootOf(regions, c);
    if (regions[d].area2 > settings.minArea) continue;
    std::uint32_t best = EditableMesh::kRemoved;
    float bestAngle = 0;
    // Neighbours are reached through the corners, so a triangle that touches at a single vertex
    // counts as well.
    for (std::uint32_t v : mesh.triangle(c).i) {
      for (std::uint32_t e : mesh.vertex(v).edges) {
        if (!mesh.edge(e).live()) continue;
        for (std::uint32_t g : mesh.edge(e).triangles) {
          if (g == c) continue;
          const std::uint32_t h = rootOf(regions, g);
          if (h == d || h == best || dot(regions[h].cone.axis, regions[d].cone.axis) < 0) continue;
          const float t = acosClamped(mergeNormalCones(regions[h].cone, regions[d].cone).cosine);
          if (best == EditableMesh::kRemoved || t < bestAngle) {
            best = h;
            bestAngle = t;
          }
        }
      }
    }
    if (best == EditableMesh::kRemoved) continue;
    const std::uint32_t bestRoot = rootOf(regions, best), ownRoot = rootOf(regions, d);
    if (bestRoot != ownRoot) regions[ownRoot].parent = bestRoot;
  }
}

bool buildRegionBorderChains(const EditableMesh& mesh, float angleDeg, const std::vector<PlanarRegion>& regions,
                             EdgeChainList& chains) {
  const float c = std::cos(angleDeg * kRadians);
  PairHashMap<EdgeChain> borders;
  for (std::uint32_t e = 0; e < mesh.edgeCount(); ++e) {
    if (!isCountedEdge(mesh, e)) continue;
    const std::uint32_t n = rootOf(regions, mesh.edge(e).triangles[0]);
    const std::uint32_t m = rootOf(regions, mesh.edge(e).triangles[1]);
    // A larger cosine means a smaller angle, so regions whose normals part by less than angleDeg
    // get no border.
    if (n == m || dot(unit(regions[n].normalSum), unit(regions[m].normalSum)) > c) continue;
    // Ordering the roots gives one key per pair, whichever side the edge lists first.
    const std::uint32_t lo = std::min(n, m), hi = std::max(n, m);
    const std::uint32_t hash = PairHashMap<EdgeChain>::hashOf(lo, hi);
    const std::uint64_t key = PairHashMap<EdgeChain>::keyOf(lo, hi);
    EdgeChain* chain = borders.find(hash, key);
    if (!chain) chain = borders.insert(hash, key);
    if (!chain || !chain->append(e)) return false;
  }
  if (!chains.reserve(chains.size() + borders.size())) return false;
  bool ok = true;
  borders.forEach([&](std::uint64_t, EdgeChain& chain) { ok = ok && chains.appendCopy(chain); });
  return ok;
}

}  // namespace kyxa::math
