#pragma once

#include <limits>

#include <xmmintrin.h>

// The four-lane arithmetic of the hierarchy's ray tests: a ray's slabs against a
// node's four child boxes and a ray against a packet of four triangles. What only
// depends on the ray's origin is worked out apart, so rays from one point share it.

namespace kyxa::lanes {

// A node's four child boxes against a ray: the entry and exit distances of each
// box's slabs, four lanes at a time (a slab the ray runs inside of with a zero
// direction component leaves the distances open).
struct NodeSpan {
  alignas(16) float entry[4];
  alignas(16) float exit[4];
};

// A node's six box rows (min x, max x, min y, ...; lane = child) less the origin.
struct NodeOffsets {
  __m128 rows[6];
  NodeOffsets(const float (*box)[4], const __m128 origin[3]) {
#pragma GCC unroll 6
    for (int r = 0; r < 6; ++r) rows[r] = _mm_sub_ps(_mm_load_ps(box[r]), origin[r / 2]);
  }
};

// The ray's reciprocal direction for the slab test of child boxes.
struct SlabInverse {
  __m128 inverse[3];
  bool finite;  // no reciprocal is infinite, so no slab distance can be 0 x infinity
  SlabInverse() = default;
  explicit SlabInverse(const float direction[4]) {
    // The three reciprocals in one division; a zero component (of either sign)
    // gives +infinity.
    const __m128 d = _mm_loadu_ps(direction);
    const __m128 zero = _mm_cmpeq_ps(d, _mm_setzero_ps());
    const __m128 r = _mm_div_ps(_mm_set1_ps(1.0f), d);
    const __m128 open = _mm_set1_ps(std::numeric_limits<float>::infinity());
    const __m128 reciprocals = _mm_or_ps(_mm_andnot_ps(zero, r), _mm_and_ps(zero, open));
    alignas(16) float reciprocal[4];
    _mm_store_ps(reciprocal, reciprocals);
    for (int a = 0; a < 3; ++a) inverse[a] = _mm_set1_ps(reciprocal[a]);
    const __m128 magnitude = _mm_andnot_ps(_mm_set1_ps(-0.0f), reciprocals);
    finite = (_mm_movemask_ps(_mm_cmplt_ps(magnitude, open)) & 7) == 7;
  }
  void span(const NodeOffsets& offsets, NodeSpan& out) const {
    __m128 t[6] = {_mm_mul_ps(offsets.rows[0], inverse[0]), _mm_mul_ps(offsets.rows[1], inverse[0]),
                   _mm_mul_ps(offsets.rows[2], inverse[1]), _mm_mul_ps(offsets.rows[3], inverse[1]),
                   _mm_mul_ps(offsets.rows[4], inverse[2]), _mm_mul_ps(offsets.rows[5], inverse[2])};
    // 0 x infinity: the slab does not limit the ray. (With finite reciprocals a
    // distance is NaN only for a NaN origin, which meets no triangle anyway.)
    if (!finite) {
      const __m128 open = _mm_set1_ps(std::numeric_limits<float>::infinity());
      const __m128 ends[2] = {_mm_sub_ps(_mm_setzero_ps(), open), open};
#pragma GCC unroll 6
      for (int r = 0; r < 6; ++r) {
        const __m128 nan = _mm_cmpunord_ps(t[r], t[r]);
        t[r] = _mm_or_ps(_mm_andnot_ps(nan, t[r]), _mm_and_ps(nan, ends[r % 2]));
      }
    }
    const __m128 near[3] = {_mm_min_ps(t[0], t[1]), _mm_min_ps(t[2], t[3]), _mm_min_ps(t[4], t[5])};
    const __m128 far[3] = {_mm_max_ps(t[0], t[1]), _mm_max_ps(t[2], t[3]), _mm_max_ps(t[4], t[5])};
    _mm_store_ps(out.entry, _mm_max_ps(_mm_max_ps(near[0], near[1]), near[2]));
    _mm_store_ps(out.exit, _mm_min_ps(_mm_min_ps(far[0], far[1]), far[2]));
  }
};

// Whether child c's span meets the distance range [minimum, maximum].
inline bool crosses(const NodeSpan& s, int c, float minimum, float maximum) {
  return (s.entry[c] > minimum ? s.entry[c] : minimum) <= (s.exit[c] < maximum ? s.exit[c] : maximum);
}
// The same for the four children at once, as a mask of lanes.
inline int crossingChildren(const NodeSpan& s, float minimum, float maximum) {
  const __m128 from = _mm_max_ps(_mm_load_ps(s.entry), _mm_set1_ps(minimum));
  const __m128 to = _mm_min_ps(_mm_load_ps(s.exit), _mm_set1_ps(maximum));
  return _mm_movemask_ps(_mm_cmple_ps(from, to));
}

// a b - c d and the dot product, in the order of the scalar formulas.
inline __m128 cross(__m128 a, __m128 b, __m128 c, __m128 d) { return _mm_sub_ps(_mm_mul_ps(a, b), _mm_mul_ps(c, d)); }
inline __m128 dot(const __m128 a[3], const __m128 b[3]) {
  return _mm_add_ps(_mm_add_ps(_mm_mul_ps(a[0], b[0]), _mm_mul_ps(a[1], b[1])), _mm_mul_ps(a[2], b[2]));
}

// What a packet's four triangles (vertex, edges and normal as rows of four lanes)
// give every ray from one origin: the origin less each first vertex, its cross
// product with the first edge, and that product's dot with the second edge (the
// hit distance before its division).
struct PacketOrigin {
  __m128 s[3];
  __m128 q[3];
  __m128 distance;
  PacketOrigin(const __m128 origin[3], const float (*rows)[4]) {
    const __m128 e1[3] = {_mm_load_ps(rows[3]), _mm_load_ps(rows[4]), _mm_load_ps(rows[5])};
    const __m128 e2[3] = {_mm_load_ps(rows[6]), _mm_load_ps(rows[7]), _mm_load_ps(rows[8])};
    for (int a = 0; a < 3; ++a) s[a] = _mm_sub_ps(origin[a], _mm_load_ps(rows[a]));
    q[0] = cross(s[1], e1[2], s[2], e1[1]);
    q[1] = cross(s[2], e1[0], s[0], e1[2]);
    q[2] = cross(s[0], e1[1], s[1], e1[0]);
    distance = dot(e2, q);
  }
};

// A ray against the four triangles of a packet: each lane's hit distance and
// barycentric weights, and the lanes that hit between the minimum and the nearest
// distance so far.
struct PacketLanes {
  __m128 t;
  __m128 u;
  __m128 v;
  int lanes;
};

struct RayLanes {
  __m128 direction[3];
  __m128 minimum;
  RayLanes() = default;
  RayLanes(const float direction[4], float minimumDistance) {
    for (int a = 0; a < 3; ++a) this->direction[a] = _mm_set1_ps(direction[a]);
    minimum = _mm_set1_ps(minimumDistance);
  }

  PacketLanes test(const PacketOrigin& o, const float (*rows)[4], float nearest) const {
    const __m128* d = direction;
    const __m128 e1[3] = {_mm_load_ps(rows[3]), _mm_load_ps(rows[4]), _mm_load_ps(rows[5])};
    const __m128 e2[3] = {_mm_load_ps(rows[6]), _mm_load_ps(rows[7]), _mm_load_ps(rows[8])};
    const __m128 pv[3] = {cross(d[1], e2[2], d[2], e2[1]), cross(d[2], e2[0], d[0], e2[2]),
                          cross(d[0], e2[1], d[1], e2[0])};
    const __m128 det = dot(e1, pv);
    const __m128 inv = _mm_div_ps(_mm_set1_ps(1.0f), det);
    PacketLanes out;
    out.u = _mm_mul_ps(dot(o.s, pv), inv);
    out.v = _mm_mul_ps(dot(d, o.q), inv);
    out.t = _mm_mul_ps(o.distance, inv);
    const __m128 inside =
        _mm_and_ps(_mm_and_ps(_mm_cmpgt_ps(out.u, _mm_set1_ps(-1e-6f)), _mm_cmpgt_ps(out.v, _mm_set1_ps(-1e-6f))),
                   _mm_cmplt_ps(_mm_add_ps(out.u, out.v), _mm_set1_ps(1.000001f)));
    const __m128 within = _mm_and_ps(_mm_cmpgt_ps(out.t, minimum), _mm_cmplt_ps(out.t, _mm_set1_ps(nearest)));
    const __m128 regular = _mm_cmpneq_ps(det, _mm_setzero_ps());
    out.lanes = _mm_movemask_ps(_mm_and_ps(_mm_and_ps(inside, within), regular));
    return out;
  }
};

// A point as four-lane broadcasts of its coordinates.
struct PointLanes {
  __m128 p[3];
  explicit PointLanes(const float point[4]) {
    for (int a = 0; a < 3; ++a) p[a] = _mm_set1_ps(point[a]);
  }
};

}  // namespace kyxa::lanes
