/*
 * Derives geometric measures from the mesh: normals, dihedral angles, bounds, and the capsule and
 * wedge frame of an edge or a chain of edges. Nothing here moves a vertex or changes a link;
 * results go to return values and to the caller's lists and references. edgeChainFrame takes its
 * direction from chainCapsule and, like edgeFrame, finishes in wedgeFrame. The dihedral and frame
 * methods read the first two triangles of an edge, so the edges given to them need two.
 */
#include <algorithm>
#include <cmath>

#include "mesh_simplification/editable_mesh.h"

namespace kyxa::math {
namespace {

constexpr float kBig = 3.4028235e38f;

float sign(float x) { return x > 0 ? 1.0f : (x < 0 ? -1.0f : 0.0f); }

}  // namespace

// Not normalised: the length is twice the triangle's area, so callers that want a direction apply
// unit.
Vec4 EditableMesh::triangleNormal(std::uint32_t t) const {
  const Triangle& tri = triangles_[t];
  const Vec4 p0 = position(tri.i[0]);
  return cross(position(tri.i[1]) - p0, position(tri.i[2]) - p0);
}

// Gives the angle between the two faces, from 0 to 2 pi, measured on the side their normals point
// away from. An outer cube corner with outward normals gives about 1.571, the matching inner
// corner about 4.712, and a flat edge about 3.142.
float EditableMesh::dihedralAngle(std::uint32_t e) const {
  const Edge& edge = edges_[e];
  const Vec4 a = position(edge.a);
  const Vec4 axis = unit(position(edge.b) - a);
  Vec4 wing[2];
  for (int k = 0; k < 2; ++k) {
    const Triangle& tri = triangles_[edge.triangles[std::uint32_t(k)]];
    std::uint32_t c = tri.i[0];
    for (std::uint32_t corner : tri.i) {
      if (corner != edge.a && corner != edge.b) {
        c = corner;
        break;
      }
    }
    const Vec4 g = unit(position(c) - a);
    // Taking out the part along the edge leaves the direction in which the face runs away from it.
    wing[k] = unit(g - axis * dot(g, axis));
  }
  // Rounding can push the dot product slightly past 1, for which acos gives NaN.
  const float angle = std::acos(std::clamp(dot(wing[0], wing[1]), -1.0f, 1.0f));
  return dot(triangleNormal(edge.triangles[1]), wing[0]) > 0 ? 6.2831855f - angle : angle;
}

float EditableMesh::totalEdgeLength(const IndexList& chain) const {
  float sum = 0;
  for (std::uint32_t e : chain) sum += length(position(edges_[e].b) - position(edges_[e].a));
  return sum;
}

// The axis joins the farthest pair among the six vertices that are extreme in x, y or z, which
// avoids comparing all pairs of the chain. The radius is the largest distance from that axis line.
// Points (0, 0, 0), (1, 0.2, 0) and (2, 0, 0) give an axis from the first to the last and a radius
// of 0.2.
void EditableMesh::chainCapsule(const IndexList& chain, Capsule& capsule) const {
  if (chain.empty()) {
    capsule = {};
    return;
  }
  const Edge& first = edges_[chain[0]];
  if (chain.size() == 1) {
    capsule = {position(first.a), position(first.b), 1e-6f};
    return;
  }
  std::uint32_t extreme[6];
  std::fill(extreme, extreme + 6, first.a);
  auto lane = [](Vec4 p, int axis) { return axis == 0 ? p.x : (axis == 1 ? p.y : p.z); };
  for (std::uint32_t e : chain) {
    for (std::uint32_t v : {edges_[e].a, edges_[e].b}) {
      for (int axis = 0; axis < 3; ++axis) {
        if (lane(position(v), axis) < lane(position(extreme[2 * axis]), axis)) extreme[2 * axis] = v;
        if (lane(position(v), axis) > lane(position(extreme[2 * axis + 1]), axis)) extreme[2 * axis + 1] = v;
      }
    }
  }
  // Starting below zero lets even coincident points, at distance 0, set both capsule ends.
  float best = -1;
  for (int i = 0; i < 6; ++i) {
    for (int j = i + 1; j < 6; ++j) {
      const Vec4 d = position(extreme[j]) - position(extreme[i]);
      if (dot(d, d) > best) {
        best = dot(d, d);
        capsule.a = position(extreme[i]);
        capsule.b = position(extreme[j]);
      }
    }
  }
  const Vec4 axis = unit(capsule.b - capsule.a);
  capsule.radius = 0;
  for (std::uint32_t e : chain) {
    for (std::uint32_t v : {edges_[e].a, edges_[e].b}) {
      const Vec4 d = position(v) - capsule.a;
      capsule.radius = std::max(capsule.radius, length(d - axis * dot(d, axis)));
    }
  }
}

std::int32_t wedgeFrame(Vec4 direction, const FacePair& faces, Vec4& bisector, FacePair* tangents) {
  Vec4 b = unit(faces.n0 + faces.n1);
  // Opposite normals cancel and leave no direction, so a vector in the plane of the first face,
  // square to the edge, stands in.
  if (dot(b, b) == 0) b = unit(cross(faces.n0, direction));
  bisector = unit(b - direction * dot(b, direction));
  if (!tangents) return 0;
  const Vec4 w = cross(direction, bisector);
  // The tangent lies in the face, square to the edge, and is turned to the side of w its normal is
  // on. For direction (0, 0, 1) and normals (1, 0, 0) and (0, 1, 0), the tangents are (0, -1, 0)
  // and (-1, 0, 0) and the function returns 1. Without tangents it returns 0.
  auto tangent = [&](Vec4 n) {
    const Vec4 t = unit(cross(n, direction));
    return sign(dot(w, t)) != sign(dot(w, n)) ? -t : t;
  };
  tangents->n0 = tangent(faces.n0);
  tangents->n1 = tangent(faces.n1);
  return std::int32_t(sign(dot(w, faces.n1)));
}

std::int32_t EditableMesh::edgeChainFrame(const IndexList& chain, Capsule& capsule, float& length_, Vec4& direction,
                                          Vec4& bisector, FacePair& faces, FacePair* tangents) const {
  chainCapsule(chain, capsule);
  direction = capsule.b - capsule.a;
  length_ = length(direction);
  direction = unit(direction);
  Vec4 s0, s1, f, g;
  for (std::uint32_t k = 0; k < chain.size(); ++k) {
    const Edge& edge = edges_[chain[k]];
    const Vec4 d = unit(triangleNormal(edge.triangles[0])), e = unit(triangleNormal(edge.triangles[1]));
    if (k == 0) {
      s0 = d;
      s1 = e;
    } else if (dot(d, f) + dot(e, g) >= dot(e, f) + dot(d, g)) {
      s0 = s0 + d;
      s1 = s1 + e;
    } else {
      s0 = s0 + e;
      s1 = s1 + d;
    }
    f = unit(s0);
    g = unit(s1);
  }
  faces = {f, g};
  return wedgeFrame(direction, faces, bisector, tangents);
}

void EditableMesh::edgeFrame(std::uint32_t e, float& length_, Vec4& direction, Vec4& bisector, FacePair& faces,
                             FacePair* tangents) const {
  const Edge& edge = edges_[e];
  direction = position(edge.b) - position(edge.a);
  length_ = length(direction);
  direction = unit(direction);
  faces = {unit(triangleNormal(edge.triangles[0])), unit(triangleNormal(edge.triangles[1]))};
  wedgeFrame(direction, faces, bisector, tangents);
}

Box4 EditableMesh::usedVertexBounds() const {
  // With no vertex in use the box stays inverted, its minimum above its maximum.
  Box4 box{{kBig, kBig, kBig, kBig}, {-kBig, -kBig, -kBig, -kBig}};
  for (std::uint32_t v = 0; v < vertices_.size(); ++v) {
    if (isRemovedPosition(positions_[v]) || vertices_[v].edges.empty()) continue;
    box.minimum = minimum(box.minimum, positions_[v]);
    box.maximum = maximum(box.maximum, positions_[v]);
  }
  return box;
}

// Adds to what the list already holds, without repeats, so a caller that wants this vertex alone
// clears it first.
void EditableMesh::trianglesAroundVertex(std::uint32_t v, IndexList& list) {
  for (std::uint32_t e : vertices_[v].edges) {
    if (!edges_[e].live()) continue;
    for (std::uint32_t t : edges_[e].triangles)
      if (!list.contains(t)) append(list, t);
  }
}

Vec4 EditableMesh::vertexNormal(std::uint32_t v, IndexList& scratch) {
  scratch.clear();
  trianglesAroundVertex(v, scratch);
  Vec4 sum;
  const Vec4 origin = position(v);
  for (std::uint32_t t : scratch) {
    const Triangle& tri = triangles_[t];
    const std::uint32_t c1 = tri.i[0] == v ? tri.i[1] : tri.i[0];
    const std::uint32_t c2 = tri.i[2] == v ? tri.i[1] : tri.i[2];
    const Vec4 u1 = unit(position(c1) - origin), u2 = unit(position(c2) - origin);
    const float angle = std::acos(std::clamp(dot(u1, u2), -1.0f, 1.0f));
    // Weighting by the corner angle makes the result independent of how a flat face is cut: two 45
    // degree corners count as much as one of 90.
    sum = sum + unit(triangleNormal(t)) * angle;
  }
  return unit(sum);
}

}  // namespace kyxa::math
