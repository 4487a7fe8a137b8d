/*
 * Greedily grows output chains by attaching the best fitting neighbour at an open end. Each input
 * chain has a record with its parent in a union-find forest, its output index and the frame used
 * for comparison. A box tree over the input edges, built once, finds candidates near an end;
 * limits on direction, overlap and bend sift them, and a weighted cost picks one. Its edges are
 * then appended and the frame recomputed before the search goes on. Absorbed outputs stay as empty
 * slots until the end, so output indices remain valid throughout.
 */
#include "mesh_simplification/chains/chain_joining.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "mesh_simplification/chains/chain_filters.h"

namespace kyxa::math {
namespace {

// Stands both for a record without an output chain and for a search without a result.
constexpr std::uint32_t kNone = EditableMesh::kRemoved;

void frameOf(const EditableMesh& mesh, const EdgeChain& chain, ChainJoiner::Record& record) {
  float chainLength;
  Vec4 direction;
  FacePair faces;
  mesh.edgeChainFrame(chain, record.capsule, chainLength, direction, record.bisector, faces, nullptr);
}

float acosClamped(float c) { return std::acos(std::clamp(c, -1.0f, 1.0f)); }

// How far b's ends reach along a's axis, within a's length.
float overlapAlong(const Capsule& a, const Capsule& b) {
  const Vec4 u = unit(a.b - a.a);
  const float l = length(a.b - a.a);
  // Both ends are projected and clamped to a's length: on an axis of length 1, ends at 0.8 and 1.5
  // overlap by 0.2.
  const float far = std::min(std::max(0.0f, dot(b.b - a.a, u)), l);
  const float near = std::min(std::max(0.0f, dot(b.a - a.a, u)), l);
  return std::fabs(far - near);
}

// An end is open when no other edge of the chain touches the vertex; only there can the chain be
// continued.
bool isOpenEnd(const EditableMesh& mesh, const EdgeChain& chain, std::uint32_t position, std::uint32_t vertex) {
  for (std::uint32_t k = 0; k < chain.size(); ++k) {
    if (k == position) continue;
    const EditableMesh::Edge& edge = mesh.edge(chain[k]);
    if (edge.a == vertex || edge.b == vertex) return false;
  }
  return true;
}

}  // namespace

bool joinChains(ChainJoiner& joiner, const EditableMesh& mesh, const ChainJoinSettings& settings,
                const EdgeChainList& in, EdgeChainList& out) {
  const std::uint32_t n = in.size();
  joiner.records.resize(n);
  joiner.elements.clear();
  for (std::uint32_t i = 0; i < n; ++i) {
    joiner.records[i].parent = i;
    joiner.records[i].output = kNone;
    frameOf(mesh, in[i], joiner.records[i]);
    // Each edge is stored with its input chain, so a hit in the tree leads straight to a record.
    for (std::uint32_t e : in[i]) joiner.elements.push_back({e, i});
  }
  if (!joiner.tree.build(mesh, joiner.elements.data(), std::uint32_t(joiner.elements.size()))) return false;

  const float a = std::max(settings.searchRadius, 0.0f);
  const float maxRatio = std::max(settings.maxRadiusRatio, 0.0f), maxOverlap = std::max(settings.maxOverlap, 0.0f);
  const float maxRadius = std::max(settings.maxRadius, 0.0f);
  const float cosMax = std::cos(std::max(settings.maxAngleDeg, 0.0f) * std::numbers::pi_v<float> / 180.0f);
  const float inverseRadius = a > 0 ? 1.0f / a : 0.0f;
  auto& records = joiner.records;
  auto root = [&](std::uint32_t c) {
    while (records[c].parent != c) c = records[c].parent;
    return c;
  };

  std::uint32_t c = 0;
  while (c < n) {
    const std::uint32_t r = root(c);
    records[c].parent = r;
    // A chain absorbed earlier has a root that already owns an output; its turn then searches that
    // group once more instead of copying the chain.
    if (records[r].output == kNone) {
      records[r].output = out.size();
      if (!out.appendCopy(in[c])) return false;
    }
    const std::uint32_t w = records[r].output;
    bool joined = false;
    // Fixed before the loop, so edges appended by a join are searched in the next pass, which runs
    // because joined keeps c in place.
    const std::uint32_t positions = out[w].size();
    for (std::uint32_t j = 0; j < positions; ++j) {
      const std::uint32_t edge = out[w][j];
      for (std::uint32_t f : {mesh.edge(edge).a, mesh.edge(edge).b}) {
        if (!isOpenEnd(mesh, out[w], j, f)) continue;
        const Vec4 p = mesh.position(f);
        const Vec4 half{a, a, a, 0};
        joiner.found.clear();
        if (!joiner.tree.queryBox({p - half, p + half}, joiner.found)) return false;
        std::uint32_t best = kNone;
        float bestCost = 3.4028235e38f;
        for (std::uint32_t element : joiner.found) {
          const std::uint32_t e = joiner.elements[element].edge, k = joiner.elements[element].chain;
          // Already part of this output chain.
          if (records[k].output == records[r].output) continue;
          const float bisectorDot = dot(records[k].bisector, records[r].bisector);
          if (bisectorDot < cosMax) continue;
          const Capsule& own = records[r].capsule;
          const Capsule& other = records[k].capsule;
          const float overlap = std::max(overlapAlong(own, other), overlapAlong(other, own));
          if (overlap > maxOverlap) continue;
          const EdgeChain& candidate = records[k].output != kNone ? out[records[k].output] : in[k];
          Capsule joint;
          // The capsule around both chains shows how straight the result would be. It is the
          // costliest check, so it follows the bisector and overlap tests.
          if (!unionCapsule(joint, mesh, candidate, out[w])) return false;
          const float ratio = joint.radius / length(joint.b - joint.a);
          if (ratio > maxRatio || joint.radius > maxRadius) continue;
          const float axisAngle = acosClamped(dot(unit(own.b - own.a), unit(other.b - other.a)));
          for (std::uint32_t q : {mesh.edge(e).a, mesh.edge(e).b}) {
            const Vec4 gap = mesh.position(q) - p;
            // The box also returns edges farther away than the radius, so each endpoint is
            // measured itself.
            if (dot(gap, gap) > a * a) continue;
            // The gap counts as a share of the search radius and angles are in radians. With the
            // defaults, a gap of 0.1, ratio 0.02, no overlap, axis angle 0.1 and bisector angle
            // 0.05 cost 0.5 + 0.4 + 0 + 2 + 0.5 = 3.4.
            const float cost = length(gap) * settings.gapWeight * inverseRadius + ratio * settings.bendWeight +
                               overlap * settings.overlapWeight + axisAngle * settings.axisWeight +
                               acosClamped(bisectorDot) * settings.directionWeight;
            if (cost < bestCost) {
              bestCost = cost;
              best = element;
            }
          }
        }
        if (best == kNone) continue;
        const std::uint32_t k = joiner.elements[best].chain, rk = root(k);
        if (rk != r) records[rk].parent = r;
        const std::uint32_t source = records[k].output;
        // An earlier group may already have an output, which is then emptied into this one;
        // otherwise the edges come from the untouched input.
        if (source != kNone) {
          for (std::uint32_t e : out[source])
            if (!out[w].append(e)) return false;
          // Only cleared: removing it here would move the last chain and break the output indices
          // in the records.
          out[source].clear();
        } else {
          for (std::uint32_t e : in[k])
            if (!out[w].append(e)) return false;
        }
        // Later ends in this pass must be judged against the grown chain, not the old one.
        frameOf(mesh, out[w], records[r]);
        records[k].output = records[r].output;
        joined = true;
      }
    }
    if (!joined) ++c;
  }

  // Going backwards, the chain that a removal moves into slot i has already been checked.
  for (std::uint32_t i = out.size(); i-- > 0;)
    if (out[i].empty()) out.remove(i);
  return true;
}

}  // namespace kyxa::math
