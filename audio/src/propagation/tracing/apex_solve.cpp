/*
 * Fits a diffraction path to a chain of edges: it picks the face each wedge is entered by, places
 * one apex on each edge and classes the result against the planes the path bends past. The methods
 * share the path's start and vertices. validityClass reads the side that setUpVertex stores and
 * the apexes that solveApexes places, so both must come before it. Edge directions must have unit
 * length.
 */
#include <algorithm>
#include <cmath>

#include "propagation/tracing/diffraction_path.h"
#include "propagation/vector_math.h"

namespace kyxa {
namespace {

constexpr int kNewtonSteps = 8;

// Removes the part of p - a that runs along d, so d must be a unit vector; along is signed and may
// lie beyond the edge.
float distanceFromLine(const float a[4], const float d[4], const float p[4], float* along) {
  const float rel[4] = {p[0] - a[0], p[1] - a[1], p[2] - a[2], 0.0f};
  *along = prop::dot3(rel, d);
  const float off[4] = {rel[0] - *along * d[0], rel[1] - *along * d[1], rel[2] - *along * d[2], 0.0f};
  return std::sqrt(prop::dot3(off, off));
}

void pointOnEdge(const DiffractionVertex& v, float s, float out[4]) {
  for (int i = 0; i < 3; ++i) out[i] = v.a[i] + s * v.direction[i];
  out[3] = 0.0f;
}

}  // namespace

bool DiffractionPath::setUpVertex(std::uint32_t index, float tolerance) {
  DiffractionVertex& v = vertices[index];
  float q[4] = {0, 0, 0, 0};
  const DiffractionVertex* before = index ? &vertices[index - 1] : nullptr;
  for (int i = 0; i < 3; ++i) q[i] = (before ? (before->a[i] + before->b[i]) * 0.5f : start[i]) - v.a[i];
  const float f = prop::dot3(q, v.faceNormal[0]);
  const float g = prop::dot3(q, v.faceNormal[1]);
  if (f < 0.0f && g < 0.0f) {
    if (f < -tolerance && g < -tolerance) return false;
    v.side = f > g ? 1 : 0;
  } else if (f < 0.0f) {
    v.side = 0;
  } else if (g < 0.0f) {
    v.side = 1;
  } else {
    // Slightly in front of both planes still passes: at tolerance 0.01, f = 0.005 and g = 2 give
    // side 0, but f = 0.02 fails.
    if (f > tolerance && g > tolerance) return false;
    v.side = f > g ? 1 : 0;
  }
  const float* reference = start;
  if (before) {
    const float* n = v.faceNormal[v.side];
    const float ra[4] = {before->a[0] - v.a[0], before->a[1] - v.a[1], before->a[2] - v.a[2], 0.0f};
    const float rb[4] = {before->b[0] - v.a[0], before->b[1] - v.a[1], before->b[2] - v.a[2], 0.0f};
    const float r = prop::dot3(ra, n);
    const float t = prop::dot3(rb, n);
    // Both ends of the previous edge must lie on or behind the chosen face, and the one nearer its
    // plane is taken: r = -1, t = -3 picks a, while r = -1, t = 2 straddles the plane and fails.
    if (r <= 0.0f && r >= t) {
      reference = before->a;
    } else if (t <= 0.0f && r <= t) {
      reference = before->b;
    } else {
      return false;
    }
  }
  for (int i = 0; i < 4; ++i) v.reference[i] = reference[i];
  v.reference[3] = 0.0f;
  const float rel[4] = {reference[0] - v.a[0], reference[1] - v.a[1], reference[2] - v.a[2], 0.0f};
  float* plane = v.incidencePlane;
  plane[0] = v.direction[1] * rel[2] - v.direction[2] * rel[1];
  plane[1] = v.direction[2] * rel[0] - v.direction[0] * rel[2];
  plane[2] = v.direction[0] * rel[1] - v.direction[1] * rel[0];
  plane[3] = 0.0f;
  prop::normalise3(plane);
  if (prop::dot3(plane, v.wedgeNormal) < 0.0f) {
    for (int i = 0; i < 3; ++i) plane[i] = -plane[i];
  }
  return true;
}

void DiffractionPath::solveApexes(const float endPoint[4], float tolerance) {
  if (count == 0) return;
  if (count == 1) {
    DiffractionVertex& v = vertices[0];
    float e1 = 0.0f;
    float e2 = 0.0f;
    const float hE = distanceFromLine(v.a, v.direction, endPoint, &e1);
    const float hS = distanceFromLine(v.a, v.direction, start, &e2);
    // Unfolded about the edge, the shortest path is a straight line: hS = 1 at e2 = 0 and hE = 3
    // at e1 = 4 cross at t = (0 + 4) / 4 = 1.
    float t = (hE * e2 + hS * e1) / (hS + hE);
    // With both points on the edge's line this is 0 / 0, and clamp would pass the NaN on.
    t = std::isnan(t) ? v.length : std::clamp(t, 0.0f, v.length);
    pointOnEdge(v, t, v.apex);
    return;
  }
  const std::uint32_t n = count;
  float s[PathRecord::kMaximumVertices];
  float off[PathRecord::kMaximumVertices];  // the Hessian beside its diagonal of 2
  for (std::uint32_t i = 0; i < n; ++i) {
    s[i] = vertices[i].length * 0.5f;
    off[i] = i + 1 < n ? -prop::dot3(vertices[i].direction, vertices[i + 1].direction) : 0.0f;
  }
  for (int step = 0; step < kNewtonSteps; ++step) {
    float points[PathRecord::kMaximumVertices][4];
    for (std::uint32_t i = 0; i < n; ++i) pointOnEdge(vertices[i], s[i], points[i]);
    float g[PathRecord::kMaximumVertices];
    float norm = 0.0f;
    for (std::uint32_t i = 0; i < n; ++i) {
      const float* before = i ? points[i - 1] : start;
      const float* after = i + 1 < n ? points[i + 1] : endPoint;
      float in[4];
      float out[4];
      for (int k = 0; k < 4; ++k) in[k] = points[i][k] - before[k], out[k] = after[k] - points[i][k];
      // The slope of half the summed squared segment lengths. That sum is quadratic in s, so the
      // first step reaches the minimum but for rounding and later ones only polish it.
      g[i] = prop::dot3(in, vertices[i].direction) - prop::dot3(out, vertices[i].direction);
      norm += g[i] * g[i];
    }
    if (std::sqrt(norm) <= 0.01f * tolerance) break;
    // H x = g for the tridiagonal H, forward elimination and back substitution.
    float c[PathRecord::kMaximumVertices];
    float x[PathRecord::kMaximumVertices];
    float pivot = 2.0f;
    c[0] = off[0] / pivot;
    x[0] = g[0] / pivot;
    for (std::uint32_t i = 1; i < n; ++i) {
      // Off-diagonals of unit directions stay within 1, so the pivots stay above 1 (at worst 2,
      // 1.5, 1.33) and no division is by zero.
      pivot = 2.0f - off[i - 1] * c[i - 1];
      c[i] = off[i] / pivot;
      x[i] = (g[i] - off[i - 1] * x[i - 1]) / pivot;
    }
    for (std::uint32_t i = n - 1; i-- > 0;) x[i] -= c[i] * x[i + 1];
    for (std::uint32_t i = 0; i < n; ++i) s[i] -= x[i];
  }
  for (std::uint32_t i = 0; i < n; ++i) {
    DiffractionVertex& v = vertices[i];
    // The solve treats the edges as endless lines; only its final values are clamped.
    pointOnEdge(v, std::clamp(s[i], 0.0f, v.length), v.apex);
  }
}

std::uint32_t DiffractionPath::validityClass(const float endPoint[4], float reach, float sideTolerance) const {
  std::uint32_t result = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    const DiffractionVertex& v = vertices[i];
    const float* c = i ? vertices[i - 1].apex : start;
    const float* next = i + 1 < count ? vertices[i + 1].apex : endPoint;
    const float back[4] = {c[0] - v.a[0], c[1] - v.a[1], c[2] - v.a[2], 0.0f};
    const float e[4] = {next[0] - v.a[0], next[1] - v.a[1], next[2] - v.a[2], 0.0f};
    float f[4] = {back[1] * v.direction[2] - back[2] * v.direction[1],
                  back[2] * v.direction[0] - back[0] * v.direction[2],
                  back[0] * v.direction[1] - back[1] * v.direction[0], 0.0f};
    prop::normalise3(f);
    if (prop::dot3(f, v.wedgeNormal) < 0.0f) {
      for (float& k : f) k = -k;
    }
    if (!(prop::dot3(e, v.faceNormal[v.side ? 1 : 0]) > -sideTolerance &&
          prop::dot3(e, v.faceNormal[v.side ? 0 : 1]) < sideTolerance))
      continue;
    const float m = prop::dot3(f, e);
    // With reach 1, m = -0.3, 0.4 and 1.5 give 1, 2 and 0. The highest class of the vertices is
    // the answer, and a vertex skipped above adds nothing.
    const std::uint32_t vertexClass = m <= 0.0f ? 1u : m <= reach ? 2u : 0u;
    result = std::max(result, vertexClass);
  }
  return result;
}

}  // namespace kyxa
