/*
 * Turns chains of mesh edges into diffraction edges, and those into quads that rays can hit.
 * Extraction fits a frame to each chain, drops the short, flat and concave ones and appends the
 * rest to the caller's list. The mesh builder runs the extraction and adds one quad for each edge
 * it appended, in the same order, so that a triangle's index leads back to its edge. The neighbour
 * lists are not filled here, and the compact form copies whatever list fields the edges hold at
 * that moment.
 */
#include "geometric/diffraction_edges.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>

namespace kyxa {
namespace {

using math::Vec4;

void store(float out[4], Vec4 v) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
  out[3] = 0.0f;
}

Vec4 load(const float v[4]) { return {v[0], v[1], v[2], 0.0f}; }

// The chain vertex nearest to a point; on equal distance the first found.
std::uint32_t nearestChainVertex(const math::EditableMesh& mesh, const CandidateEdge& chain, Vec4 point) {
  // Reads the first edge without a check, so the chain must not be empty; the extraction skips
  // empty candidates before it gets here.
  std::uint32_t best = mesh.edge(chain[0]).a;
  float bestDistance = INFINITY;
  for (std::uint32_t e : chain) {
    for (std::uint32_t v : {mesh.edge(e).a, mesh.edge(e).b}) {
      const Vec4 d = mesh.position(v) - point;
      const float distance = math::dot(d, d);
      if (distance < bestDistance) {
        bestDistance = distance;
        best = v;
      }
    }
  }
  return best;
}

// Turns a side's tangent to point from the edge into that side's face: the face
// is triangle `slot` of the chain's first mesh edge, the side the chain frame
// pairs with it.
Vec4 intoFace(const math::EditableMesh& mesh, std::uint32_t edge, std::uint32_t slot, Vec4 tangent) {
  // The triangle's corner that is not on the edge shows where the face lies. A tangent with a
  // negative component towards it points out of the face and is negated.
  const math::EditableMesh::Edge& e = mesh.edge(edge);
  const math::EditableMesh::Triangle& t = mesh.triangle(e.triangles[slot]);
  for (std::uint32_t corner : t.i) {
    if (corner == e.a || corner == e.b) continue;
    return math::dot(tangent, mesh.position(corner) - mesh.position(e.a)) < 0 ? -tangent : tangent;
  }
  return tangent;
}

// Subtracts the signed distance from the plane, which is right only for a normal of unit length.
Vec4 projectIntoPlane(Vec4 v, Vec4 origin, Vec4 normal) { return v - normal * math::dot(v - origin, normal); }

// The far corners of an edge's quad: along the bisector, or along the end
// directions when they open away from the edge.
void quadCorners(const DiffractionEdge& edge, const EndDirections* ends, float w, Vec4& atEnd, Vec4& atStart) {
  const Vec4 start = load(edge.start), end = load(edge.end), bisector = load(edge.bisector);
  const Vec4 e = math::unit(end - start);
  atEnd = end + bisector * w;
  atStart = start + bisector * w;
  if (ends) {
    const Vec4 m = load(ends->start), n = load(ends->end);
    // The end directions are used only if neither leans inwards over the edge; otherwise both
    // corners stay on the bisector.
    if (math::dot(m, e) <= 0 && math::dot(n, e) >= 0) {
      const float a = math::dot(m, m), b = math::dot(m, n), c = math::dot(n, n);
      const float det = a * c - b * b;
      float s = w, t = w;
      if (det > 1e-5f) {
        // s and t are the places where the lines along the two end directions come closest to each
        // other. If they lie ahead, each side is cut there so that the quad does not fold over
        // itself. For an edge from (0,0,0) to (2,0,0) with directions (-0.6,0.8,0) and
        // (0.6,0.8,0), s is about -1.67: the lines meet behind the edge, and both sides get the
        // full width.
        const Vec4 r = start - end;
        const float d = math::dot(m, r), f = math::dot(n, r);
        s = (b * f - c * d) / det;
        t = (a * f - b * d) / det;
        if (s < 0 || t < 0) {
          s = t = w;
        } else {
          s = std::min(s, w);
          t = std::min(t, w);
        }
      }
      atEnd = end + n * t;
      atStart = start + m * s;
    }
  }
  // The end directions may leave the plane of the edge and its bisector. Projecting both corners
  // into it keeps the quad flat.
  const Vec4 planeNormal = math::unit(math::cross(e, bisector));
  atEnd = projectIntoPlane(atEnd, start, planeNormal);
  atStart = projectIntoPlane(atStart, start, planeNormal);
}

}  // namespace

void extractDiffractionEdges(const std::vector<CandidateEdge>& candidates, math::EditableMesh& mesh,
                             const EdgeExtractionSettings& settings, std::vector<DiffractionEdge>& edges,
                             std::vector<EndDirections>* endDirections) {
  const float scale = settings.unitScale == 0.0f ? 1.0f : settings.unitScale;
  const float excess = std::min(std::max(settings.angleExcess, 0.0f), 180.0f);
  // A flat pair measures a half turn, so an excess of 10 degrees asks for at least 190.
  const float minimumAngle = std::numbers::pi_v<float> + excess * std::numbers::pi_v<float> / 180.0f;
  math::IndexList scratch, chain;
  for (const CandidateEdge& candidate : candidates) {
    if (candidate.empty()) continue;
    // Only edges of the mesh that two triangles share.
    const bool shared = std::all_of(candidate.begin(), candidate.end(), [&](std::uint32_t e) {
      return e < mesh.edgeCount() && mesh.edge(e).live() && mesh.edge(e).triangles.size() >= 2;
    });
    if (!shared) continue;
    // If the index list cannot grow, extraction stops, and the edges appended so far stay in the
    // output.
    chain.clear();
    for (std::uint32_t e : candidate)
      if (!chain.append(e)) return;
    math::Capsule capsule;
    float length = 0;
    Vec4 direction, bisector;
    math::FacePair normals, tangents;
    mesh.edgeChainFrame(chain, capsule, length, direction, bisector, normals, &tangents);
    // The frame's tangents may point either way, while the angle below needs both to run from the
    // edge into their faces. Slot 1 exists because the check above requires two triangles.
    tangents.n0 = intoFace(mesh, candidate[0], 0, tangents.n0);
    tangents.n1 = intoFace(mesh, candidate[0], 1, tangents.n1);
    // The minimum is converted to mesh units: 1 at a unit scale of 0.01 is 100. The negated test
    // also drops a NaN length.
    if (!(length >= settings.minimumLength / scale)) continue;
    if (math::dot(bisector, bisector) == 0) continue;
    // The angle outside the solid is a full turn less the angle between the faces. At a box edge
    // the tangents are perpendicular, which gives 270 degrees. The clamp keeps a dot product
    // rounded past 1 from making acos return NaN.
    float angle = 2.0f * std::numbers::pi_v<float> -
                  std::acos(std::clamp(math::dot(tangents.n0, tangents.n1), -1.0f, 1.0f));
    // If face A rises on the outer side of face B the edge is concave. Its negated angle is below
    // any minimum, so the next test drops it.
    if (math::dot(normals.n1, tangents.n0) > 0) angle = -angle;
    if (!(angle >= minimumAngle)) continue;

    DiffractionEdge edge{};
    store(edge.start, capsule.a);
    store(edge.end, capsule.b);
    store(edge.tangentA, tangents.n0);
    store(edge.tangentB, tangents.n1);
    store(edge.normalA, normals.n0);
    store(edge.normalB, normals.n1);
    store(edge.bisector, bisector);
    edge.exteriorAngle = angle;
    edges.push_back(edge);
    // One pair is pushed for each edge pushed, which keeps the two lists in step. The capsule's
    // ends need not be mesh vertices, so the nearest vertex of the chain supplies the normal.
    if (endDirections) {
      EndDirections pair{};
      store(pair.start, mesh.vertexNormal(nearestChainVertex(mesh, candidate, capsule.a), scratch));
      store(pair.end, mesh.vertexNormal(nearestChainVertex(mesh, candidate, capsule.b), scratch));
      endDirections->push_back(pair);
    }
  }
}

void buildDiffractionEdgeMesh(const std::vector<CandidateEdge>& candidates, math::EditableMesh& mesh,
                              const EdgeExtractionSettings& settings, float quadWidth, bool useEndDirections,
                              std::vector<DiffractionEdge>& edges, DiffractionMesh& out) {
  // The list may already hold edges from earlier calls, whereas ends starts at the first new one;
  // hence the index k - first below.
  const std::size_t first = edges.size();
  std::vector<EndDirections> ends;
  extractDiffractionEdges(candidates, mesh, settings, edges, useEndDirections ? &ends : nullptr);
  const float scale = settings.unitScale == 0.0f ? 1.0f : settings.unitScale;
  const float w = std::max(quadWidth, 0.0f) / scale;
  for (std::size_t k = first; k < edges.size(); ++k) {
    Vec4 atEnd, atStart;
    quadCorners(edges[k], useEndDirections ? &ends[k - first] : nullptr, w, atEnd, atStart);
    // Four floats make a vertex. The third quad has base 8 and the triangles 8, 9, 10 and 8, 10,
    // 11; these are triangles 4 and 5, and halving either gives edge 2. This holds as long as the
    // edge list and the mesh grow together.
    const std::uint32_t base = std::uint32_t(out.vertices.size() / 4);
    for (Vec4 v : {load(edges[k].start), load(edges[k].end), atEnd, atStart})
      out.vertices.insert(out.vertices.end(), {v.x, v.y, v.z, 0.0f});
    out.triangles.insert(out.triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
}

// Replaces the content of out, with the same index for each edge. List starts and counts are
// copied, so the neighbour lists have to be built first if they are to be carried over.
void compactDiffractionEdges(const std::vector<DiffractionEdge>& edges, std::vector<SceneDiffractionEdge>& out) {
  out.resize(edges.size());
  for (std::size_t i = 0; i < edges.size(); ++i) {
    const DiffractionEdge& e = edges[i];
    SceneDiffractionEdge& c = out[i];
    const Vec4 d = load(e.end) - load(e.start);
    std::copy_n(e.start, 4, c.start);
    std::copy_n(e.end, 4, c.end);
    std::copy_n(e.normalA, 4, c.normalA);
    std::copy_n(e.normalB, 4, c.normalB);
    store(c.direction, math::unit(d));
    c.length = math::length(d);
    c.listStart = e.listStart;
    c.sideACount = e.sideACount;
    c.sideBCount = e.sideBCount;
  }
}

bool TriangleQuery::build(const float* vertices4, std::size_t vertexCount, const std::uint32_t* triangles3,
                          std::size_t triangleCount) {
  try {
    // Vertices go from four floats to three by dropping the fourth. When memory runs out the
    // members may be partly filled, and false tells the caller not to use the tree.
    vertices.resize(3 * vertexCount);
    for (std::size_t v = 0; v < vertexCount; ++v) std::copy_n(vertices4 + 4 * v, 3, vertices.data() + 3 * v);
    triangles.resize(triangleCount);
    for (std::size_t t = 0; t < triangleCount; ++t)
      triangles[t] = {triangles3[3 * t], triangles3[3 * t + 1], triangles3[3 * t + 2]};
  } catch (const std::bad_alloc&) {
    return false;
  }
  return tree.buildTriangles(vertices.data(), triangles.data(), std::uint32_t(triangleCount));
}

}  // namespace kyxa
