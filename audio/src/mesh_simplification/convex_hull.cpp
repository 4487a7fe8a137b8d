/*
 * Grows a convex hull from a flat two-sided triangle by repeatedly adding the point farthest in
 * front of a face. The faces that the new point can see are removed, and the rim they leave (the
 * horizon) is joined to the point. Points that end up inside are dropped from the remaining list,
 * and the work ends when a sweep over the faces finds nothing beyond the tolerance.
 */
#include "mesh_simplification/convex_hull.h"

#include <algorithm>
#include <cmath>

namespace kyxa::math {
namespace {

constexpr float kEpsilon = 1.1920929e-07f;

// The plane is n . x + d with unit n, positive in front. done means that no remaining point lies
// beyond the tolerance.
struct Face {
  float n[3];
  float d;
  std::uint64_t a, b, c;
  bool done;
};

// side is the corner (0 for a, 1 for b, 2 for c) that the apex will fill next to first and second.
struct Edge {
  std::uint64_t first, second, side;
};

struct Hull {
  const float* p;
  std::vector<Face> faces;

  const float* at(std::uint64_t i) const { return p + 3 * i; }
  float distance(const Face& f, std::uint64_t i) const {
    const float* q = at(i);
    return f.n[0] * q[0] + f.n[1] * q[1] + f.n[2] * q[2] + f.d;
  }
  Face makeFace(std::uint64_t a, std::uint64_t b, std::uint64_t c) const {
    const float *pa = at(a), *pb = at(b), *pc = at(c);
    float u[3] = {pb[0] - pa[0], pb[1] - pa[1], pb[2] - pa[2]};
    float v[3] = {pc[0] - pa[0], pc[1] - pa[1], pc[2] - pa[2]};
    float n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    Face f{{n[0] / length, n[1] / length, n[2] / length}, 0, a, b, c, false};
    f.d = -(f.n[0] * pa[0] + f.n[1] * pa[1] + f.n[2] * pa[2]);
    return f;
  }
};

void removeAt(std::vector<std::uint64_t>& list, std::size_t index) {
  list[index] = list.back();
  list.pop_back();
}

// An edge met twice lies between two removed faces and cancels out, so the edges left at the end
// form the horizon.
void toggleEdge(std::vector<Edge>& horizon, std::uint64_t x, std::uint64_t y, std::uint64_t side) {
  for (std::size_t i = 0; i < horizon.size(); ++i) {
    if ((horizon[i].first == x && horizon[i].second == y) || (horizon[i].first == y && horizon[i].second == x)) {
      horizon[i] = horizon.back();
      horizon.pop_back();
      return;
    }
  }
  horizon.push_back({x, y, side});
}

}  // namespace

bool buildConvexHull(const float* points, std::uint64_t count, float tolerance, std::vector<HullTriangle>& triangles,
                     std::vector<std::uint64_t>* hullVertices) {
  if (count < 4 || !points) return false;
  const float tol = std::max(0.0f, tolerance);
  Hull hull{points, {}};
  std::uint64_t extremes[6] = {0, 0, 0, 0, 0, 0};
  for (std::uint64_t i = 1; i < count; ++i) {
    for (int axis = 0; axis < 3; ++axis) {
      if (hull.at(i)[axis] < hull.at(extremes[2 * axis])[axis]) extremes[2 * axis] = i;
      if (hull.at(i)[axis] > hull.at(extremes[2 * axis + 1])[axis]) extremes[2 * axis + 1] = i;
    }
  }
  std::vector<std::uint64_t> start;
  // One point can be the extreme on several axes, so duplicates are passed over. With just two
  // distinct points, the first other point completes the triangle.
  for (std::uint64_t e : extremes) {
    if (start.size() < 3 && std::find(start.begin(), start.end(), e) == start.end()) start.push_back(e);
  }
  if (start.size() < 2) return false;
  if (start.size() == 2) {
    for (std::uint64_t i = 0; i < count; ++i) {
      if (i != start[0] && i != start[1]) {
        start.push_back(i);
        break;
      }
    }
  }
  std::vector<std::uint64_t> vertices(start.begin(), start.end());
  Face first = hull.makeFace(start[0], start[1], start[2]);
  // The same triangle facing the other way, so that a point off the plane is in front of one of
  // the two.
  Face second = first;
  for (float& c : second.n) c = -c;
  second.d = -first.d;
  second.a = start[2];
  second.c = start[0];
  hull.faces = {first, second};
  std::vector<std::uint64_t> remaining;
  remaining.reserve(count);
  for (std::uint64_t i = 0; i < count; ++i) {
    if (i != start[0] && i != start[1] && i != start[2]) remaining.push_back(i);
  }
  std::uint64_t examined = 0;
  bool found = true;
  std::vector<std::uint64_t> front;
  std::vector<Edge> horizon;
  while (found) {
    found = false;
    for (std::int64_t f = 0; f < std::int64_t(hull.faces.size()); ++f) {
      if (hull.faces[std::size_t(f)].done) continue;
      front.clear();
      std::int64_t apex = -1;
      float best = tol;
      for (std::size_t r = 0; r < remaining.size(); ++r) {
        float d = hull.distance(hull.faces[std::size_t(f)], remaining[r]);
        if (d > 0) {
          front.push_back(r);
          if (d > best) {
            best = d;
            apex = std::int64_t(remaining[r]);
          }
        }
      }
      ++examined;
      if (apex < 0) {
        // remaining only shrinks, so a face with nothing beyond it never needs another look.
        hull.faces[std::size_t(f)].done = true;
      } else {
        found = true;
        const std::uint64_t p = std::uint64_t(apex);
        horizon.clear();
        for (std::size_t g = 0; g < hull.faces.size();) {
          const Face face = hull.faces[g];
          if (hull.distance(face, p) < kEpsilon) {
            ++g;
            continue;
          }
          toggleEdge(horizon, face.a, face.b, 2);
          toggleEdge(horizon, face.b, face.c, 0);
          toggleEdge(horizon, face.a, face.c, 1);
          hull.faces[g] = hull.faces.back();
          hull.faces.pop_back();
          // The last face has moved into slot g, so f steps back, possibly to -1, hence the signed
          // index. A face still passed over is reached in the next sweep, as found is set.
          if (g > 0 && std::int64_t(g) - 1 <= f) --f;
        }
        std::vector<Face> added;
        for (const Edge& e : horizon) {
          // The apex replaces the corner opposite the edge, which keeps the removed face's corner
          // order: if (4, 7, 9) goes and its edge 7-9 stays, side 0 gives (p, 7, 9).
          Face face = e.side == 0 ? hull.makeFace(p, e.first, e.second)
                      : e.side == 1 ? hull.makeFace(e.first, p, e.second)
                                    : hull.makeFace(e.first, e.second, p);
          // A triangle without area divides zero by zero and is left out.
          if (std::isnan(face.d)) continue;
          // The first hull vertex that is not a corner of this face tells which way is inward.
          for (std::uint64_t v : vertices) {
            if (v == e.first || v == e.second || v == p) continue;
            if (hull.distance(face, v) > kEpsilon) {
              for (float& c : face.n) c = -c;
              face.d = -face.d;
            }
            break;
          }
          added.push_back(face);
          hull.faces.push_back(face);
        }
        vertices.push_back(p);
        // front holds rising positions in remaining. Going backwards, the swap in removeAt brings
        // in an entry from higher up, so the positions still to be visited stay right.
        for (std::size_t i = front.size(); i-- > 0;) {
          std::size_t r = front[i];
          if (r >= remaining.size()) continue;
          std::uint64_t q = remaining[r];
          bool inside = q != p;
          for (const Face& face : added) inside = inside && hull.distance(face, q) <= tol;
          if (q == p || inside) removeAt(remaining, r);
        }
      }
      // This test runs over the whole hull for each point, so it waits for every 50th face or the
      // end of the list.
      if (examined % 50 == 0 || f + 1 == std::int64_t(hull.faces.size())) {
        for (std::size_t r = remaining.size(); r-- > 0;) {
          bool inside = true;
          for (const Face& face : hull.faces) inside = inside && hull.distance(face, remaining[r]) <= kEpsilon;
          if (inside) removeAt(remaining, r);
        }
      }
    }
  }
  triangles.clear();
  triangles.reserve(hull.faces.size());
  for (const Face& face : hull.faces) triangles.push_back({face.a, face.b, face.c});
  if (hullVertices) *hullVertices = vertices;
  return true;
}

}  // namespace kyxa::math
