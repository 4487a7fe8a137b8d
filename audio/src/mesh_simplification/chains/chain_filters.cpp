/*
 * Cleans, splits and orders lists of edge chains. The filter drops unwanted edges and short chains
 * in place; the split first groups edges by distance and then cuts chains that bend too far from
 * the axis of their capsule, appending the cut part to the same list. Loops that may remove an
 * entry advance only when nothing was removed, since another entry can take the slot. Where a list
 * can grow, chains are addressed by index. The capsule of a pair and the segment distance are
 * helpers for grouping and joining chains.
 */
#include "mesh_simplification/chains/chain_filters.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "mesh_simplification/morton.h"

namespace kyxa::math {
namespace {

// Only an exactly zero normal counts, so a thin sliver with any nonzero component passes.
bool hasZeroArea(const EditableMesh& mesh, std::uint32_t t) {
  const Vec4 n = mesh.triangleNormal(t);
  return n.x == 0 && n.y == 0 && n.z == 0;
}

// Removes the edges the test picks from every chain, and the chains left empty.
template <class Drop>
void dropEdges(EdgeChainList& chains, Drop&& drop) {
  std::uint32_t i = 0;
  while (i < chains.size()) {
    EdgeChain& chain = chains[i];
    std::uint32_t j = 0;
    while (j < chain.size()) {
      if (drop(chain[j]))
        chain.removeAt(j);
      else
        ++j;
    }
    if (chain.empty())
      chains.remove(i);
    else
      ++i;
  }
}

Vec4 midpoint(const EditableMesh& mesh, std::uint32_t e) {
  return (mesh.position(mesh.edge(e).a) + mesh.position(mesh.edge(e).b)) * 0.5f;
}

}  // namespace

void EditableMesh::filterChains(const ChainFilterSettings& settings, EdgeChainList& chains) const {
  // Reflex edges go first, so the length test measures what is left of a chain. Degenerate edges
  // go last, so a chain can still end up shorter than minLength.
  if (settings.dropReflex) dropEdges(chains, [&](std::uint32_t e) { return dihedralAngle(e) > 3.1415927f; });
  if (settings.dropShort && settings.minLength > 0) {
    std::uint32_t i = 0;
    while (i < chains.size()) {
      if (totalEdgeLength(chains[i]) < settings.minLength)
        chains.remove(i);
      else
        ++i;
    }
  }
  if (settings.dropDegenerate) {
    dropEdges(chains, [&](std::uint32_t e) {
      return hasZeroArea(*this, edges_[e].triangles[0]) || hasZeroArea(*this, edges_[e].triangles[1]);
    });
  }
}

// Appending and then removing from the end leaves chainB's own edges in their order, also when an
// append fails halfway; out is then not written. The two chains must be different objects, as
// chainA is iterated while chainB grows.
bool unionCapsule(Capsule& out, const EditableMesh& mesh, const EdgeChain& chainA, EdgeChain& chainB) {
  const std::uint32_t own = chainB.size();
  bool ok = true;
  for (std::uint32_t e : chainA) ok = ok && chainB.append(e);
  if (ok) mesh.chainCapsule(chainB, out);
  while (chainB.size() > own) chainB.removeAt(chainB.size() - 1);
  return ok;
}

float segmentDistance(Vec4 p1, Vec4 q1, Vec4 p2, Vec4 q2) {
  // Compared with squared lengths, so a segment no longer than 0.01 is treated as a point.
  constexpr float kEpsilon = 1e-4f;
  const Vec4 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  const float a = dot(d1, d1), e = dot(d2, d2), f = dot(d2, r);
  float s = 0, t = 0;
  if (a <= kEpsilon && e <= kEpsilon) {
    // both points
  } else if (a <= kEpsilon) {
    t = std::clamp(f / e, 0.0f, 1.0f);
  } else {
    const float c = dot(d1, r);
    if (e <= kEpsilon) {
      s = std::clamp(-c / a, 0.0f, 1.0f);
    } else {
      const float b = dot(d1, d2), denominator = a * e - b * b;
      // The nearest point of the infinite lines, clamped to the first segment; nearly parallel
      // segments start from s = 0. If t then falls outside 0 to 1 it is clamped and s solved
      // again. For (0,0)-(2,0) and (3,1)-(3,3), s = 1.5 becomes 1, t = -0.5 becomes 0, and the
      // distance is the square root of 2.
      s = denominator > kEpsilon ? std::clamp((b * f - c * e) / denominator, 0.0f, 1.0f) : 0.0f;
      t = (b * s + f) / e;
      if (t < 0) {
        t = 0;
        s = std::clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1) {
        t = 1;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  return length((p1 + d1 * s) - (p2 + d2 * t));
}

// Compares all pairs of edges within a chain and merges near ones in a union-find forest, so edges
// far apart can share a cluster through others between them. Edges of different input chains are
// never merged.
bool clusterChainEdges(const EditableMesh& mesh, const ChainSplitSettings& settings, const EdgeChainList& in,
                       EdgeChainList& out) {
  struct Node {
    std::uint32_t parent;
    std::uint32_t output;
  };
  std::vector<Node> nodes;
  for (const EdgeChain& chain : in) {
    const std::uint32_t n = chain.size();
    nodes.assign(n, {0, EditableMesh::kRemoved});
    for (std::uint32_t i = 0; i < n; ++i) nodes[i].parent = i;
    auto root = [&](std::uint32_t i) {
      while (nodes[i].parent != i) i = nodes[i].parent;
      return i;
    };
    for (std::uint32_t i = 0; i < n; ++i) {
      const EditableMesh::Edge& ei = mesh.edge(chain[i]);
      for (std::uint32_t j = i + 1; j < n; ++j) {
        const EditableMesh::Edge& ej = mesh.edge(chain[j]);
        const float distance =
            segmentDistance(mesh.position(ei.a), mesh.position(ei.b), mesh.position(ej.a), mesh.position(ej.b));
        // The bound is strict: with a join distance of 0 even touching edges stay apart.
        if (distance >= settings.joinDistance) continue;
        const std::uint32_t ri = root(i), rj = root(j);
        // The smaller index becomes the root, so a root is its cluster's first edge. The loop
        // below therefore meets it first and opens the clusters in that order.
        if (ri != rj) nodes[std::max(ri, rj)].parent = std::min(ri, rj);
      }
    }
    for (std::uint32_t i = 0; i < n; ++i) {
      const std::uint32_t r = root(i);
      nodes[i].parent = r;
      if (nodes[r].output == EditableMesh::kRemoved) {
        if (!out.append()) return false;
        nodes[r].output = out.size() - 1;
      }
      if (!out[nodes[r].output].append(chain[i])) return false;
    }
  }
  return true;
}

bool EditableMesh::splitBentChains(const ChainSplitSettings& settings, EdgeChainList& chains) const {
  std::uint32_t i = 0;
  while (i < chains.size()) {
    Capsule capsule;
    chainCapsule(chains[i], capsule);
    const float axisLength = length(capsule.b - capsule.a);
    // With the default ratio, a radius of 0.04 on an axis of 1 stays whole and 0.08 is cut.
    // Testing the axis length first keeps a very short axis out of the division.
    if (totalEdgeLength(chains[i]) < settings.minSplitLength || axisLength < settings.minSplitLength ||
        capsule.radius / axisLength < settings.maxBendRatio) {
      ++i;
      continue;
    }
    const Vec4 f = unit(capsule.b - capsule.a), m = (capsule.a + capsule.b) * 0.5f;
    Vec4 pivot;
    float best = 0;
    bool found = false;
    for (std::uint32_t e : chains[i]) {
      for (std::uint32_t v : {edges_[e].a, edges_[e].b}) {
        const Vec4 u = position(v), d = u - capsule.a;
        const float perpendicular = length(d - f * dot(d, f));
        // Lowest wins: a vertex far off the axis and close to its middle. With radius 0.1 and axis
        // length 1, a vertex 0.1 off the middle scores 0.1, while one at the end of the axis
        // scores 0.2 + 0.5 = 0.7.
        const float score = 2.0f * (capsule.radius - perpendicular) + length(u - m);
        if (!found || score < best) {
          best = score;
          pivot = u;
          found = true;
        }
      }
    }
    std::uint32_t moved = 0, target = 0;
    std::uint32_t j = 0;
    while (j < chains[i].size()) {
      const std::uint32_t e = chains[i][j];
      // Edges whose midpoint lies on or beyond the plane through the pivot move to a new chain,
      // opened at the first such edge.
      if (dot(midpoint(*this, e) - pivot, f) < 0) {
        ++j;
        continue;
      }
      chains[i].removeAt(j);
      if (moved++ == 0) {
        if (!chains.append()) return false;
        target = chains.size() - 1;
      }
      if (!chains[target].append(e)) return false;
    }
    // After a real cut, chain i is examined again and the new one is reached later; both have
    // fewer edges, so this ends. If every edge moved, removing the emptied chain brings the new
    // last one into slot i, and stepping past it avoids repeating the same useless cut.
    if (moved && !chains[i].empty()) continue;
    if (moved) chains.remove(i);
    ++i;
  }
  return true;
}

bool EditableMesh::splitChains(const ChainSplitSettings& settings, const EdgeChainList& in, EdgeChainList& out) const {
  if (settings.clusterEdges) {
    if (!clusterChainEdges(*this, settings, in, out)) return false;
  } else {
    // Doubles from at least 8 until everything fits: 20 chains into an empty list reserve 32.
    std::uint32_t capacity = std::max(out.size(), 8u);
    while (capacity < out.size() + in.size()) capacity *= 2;
    if (!out.reserve(capacity)) return false;
    for (const EdgeChain& chain : in)
      if (!out.appendCopy(chain)) return false;
  }
  // The bend pass walks all of out, including chains it held before the call.
  return !settings.splitBent || splitBentChains(settings, out);
}

bool sortChainsSpatially(const EditableMesh& mesh, EdgeChainList& chains) {
  const std::uint32_t n = chains.size();
  std::vector<Vec4> centroids(n);
  for (std::uint32_t i = 0; i < n; ++i) {
    Vec4 sum;
    for (std::uint32_t e : chains[i]) sum = sum + midpoint(mesh, e);
    // A plain mean of edge midpoints, not weighted by length. Chains must not be empty, or this
    // divides by zero.
    centroids[i] = sum * (1.0f / float(chains[i].size()));
  }
  std::vector<std::pair<std::uint64_t, std::uint32_t>> order;
  mortonOrder(centroids.data(), n, false, order);
  // Whole chain records are swapped, so no edge list is copied and this step needs no new chain
  // storage.
  permuteInPlace(order, [&](std::uint32_t a, std::uint32_t b) { chains.swap(a, b); });
  return true;
}

}  // namespace kyxa::math
