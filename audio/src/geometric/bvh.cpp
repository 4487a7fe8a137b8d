/*
 * Builds a tree with four children per node over triangles, boxes or segments, then answers ray
 * and box queries by walking it. The public build functions turn their input into bounds and
 * centres; the private build then partitions an index array in place while nodes and leaves are
 * laid out. Box and segment leaves are runs of that index array, triangle leaves runs of packets.
 * The queries share one stack walk and differ in the child test and leaf visitor they hand it.
 * overlapsAny, collectOverlaps and refit read the caller's arrays again, so these must outlive the
 * build.
 */
#include "geometric/bvh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

#include <xmmintrin.h>

#include "geometric/ray_lanes.h"

namespace kyxa {
namespace {

constexpr float kBig = 3.4028235e38f;
constexpr std::uint32_t kMaxBins = 64;  // a split's bins live on the stack

// Starts inverted, so the first grow takes over the box it is given, and growing by another
// inverted box changes nothing.
struct Bounds {
  float minimum[3] = {kBig, kBig, kBig};
  float maximum[3] = {-kBig, -kBig, -kBig};
  void grow(const float* lo, const float* hi) {
    for (int a = 0; a < 3; ++a) {
      minimum[a] = std::min(minimum[a], lo[a]);
      maximum[a] = std::max(maximum[a], hi[a]);
    }
  }
  // Half the surface area: a box of 1 x 2 x 3 gives 2 + 3 + 6 = 11. Bounds that never grew give 0.
  float area() const {
    if (minimum[0] > maximum[0]) return 0.0f;
    float x = maximum[0] - minimum[0], y = maximum[1] - minimum[1], z = maximum[2] - minimum[2];
    return x * y + x * z + y * z;
  }
};

// The ray's origin and reciprocal direction for the slab test of child boxes.
struct RaySlabs {
  lanes::PointLanes origin;
  lanes::SlabInverse inverse;
  explicit RaySlabs(const kyxAudioRayData& ray) : origin(ray.origin), inverse(ray.direction) {}
  void span(const float (*box)[4], lanes::NodeSpan& out) const { inverse.span(lanes::NodeOffsets(box, origin.p), out); }
};

// Strict overlap of child box c with the query box.
bool childOverlaps(const float (*box)[4], int c, const BVH::Box& query) {
  for (int a = 0; a < 3; ++a) {
    if (!(box[2 * a][c] < query.maximum[a] && query.minimum[a] < box[2 * a + 1][c])) return false;
  }
  return true;
}

}  // namespace

bool BVH::buildTriangles(const float* vertices, const Triangle* triangles, std::uint32_t count) {
  kind_ = Kind::Triangles;
  // Kept after the build: rays need only the packets, but box queries read the vertices through
  // these pointers.
  vertices_ = vertices;
  triangles_ = triangles;
  try {
    primitives_.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
      Primitive& p = primitives_[i];
      for (int a = 0; a < 3; ++a) {
        float v0 = vertices[3 * triangles[i][0] + a], v1 = vertices[3 * triangles[i][1] + a],
              v2 = vertices[3 * triangles[i][2] + a];
        p.minimum[a] = std::min({v0, v1, v2});
        p.maximum[a] = std::max({v0, v1, v2});
        p.centre[a] = 0.5f * (p.minimum[a] + p.maximum[a]);
      }
    }
    return build();
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// The source pointers travel with the nodes, since leaf entries mean nothing without the order,
// packets and arrays of the same build.
void BVH::swapContents(BVH& other) noexcept {
  std::swap(kind_, other.kind_);
  std::swap(vertices_, other.vertices_);
  std::swap(triangles_, other.triangles_);
  std::swap(boxes_, other.boxes_);
  std::swap(segments_, other.segments_);
  primitives_.swap(other.primitives_);
  order_.swap(other.order_);
  nodes_.swap(other.nodes_);
  packets_.swap(other.packets_);
}

bool BVH::buildBoxes(const Box* boxes, std::uint32_t count) {
  kind_ = Kind::Boxes;
  boxes_ = boxes;
  try {
    primitives_.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
      for (int a = 0; a < 3; ++a) {
        primitives_[i].minimum[a] = boxes[i].minimum[a];
        primitives_[i].maximum[a] = boxes[i].maximum[a];
        primitives_[i].centre[a] = (boxes[i].minimum[a] + boxes[i].maximum[a]) * 0.5f;
      }
    }
    return build();
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool BVH::buildSegments(const float* endpoints, std::uint32_t count) {
  kind_ = Kind::Segments;
  segments_ = endpoints;
  try {
    primitives_.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
      const float* a = endpoints + 8 * std::size_t(i);
      Primitive& p = primitives_[i];
      for (int k = 0; k < 3; ++k) {
        p.minimum[k] = std::min(a[k], a[4 + k]);
        p.maximum[k] = std::max(a[k], a[4 + k]);
        p.centre[k] = (p.minimum[k] + p.maximum[k]) * 0.5f;
      }
    }
    return build();
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// With no primitives the root is still made, holding four empty leaves, so built() answers true
// and queries find nothing. The depth starts at 2 and buildNode stops at 32, which bounds the
// stack in walk.
bool BVH::build() {
  const auto count = std::uint32_t(primitives_.size());
  try {
    nodes_.clear();
    packets_.clear();
    order_.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) order_[i] = i;
    nodes_.reserve(count > 3 ? 2 * (count - 1) : 5);
    buildNode(0, count, primitives_, 2);
    // Meshes and edges are built once and give back what the build took; a scene's
    // instance boxes are built again at every interval, by the audio thread's
    // publish, and keep their storage so that a rebuild allocates nothing.
    if (kind_ != Kind::Boxes) {
      nodes_.shrink_to_fit();
      primitives_ = {};
    }
    return true;
  } catch (const std::bad_alloc&) {
    nodes_.clear();
    packets_.clear();
    return false;
  }
}

// Reorders order_ from begin to end into two sides and returns where the second starts. It tries k
// - 1 evenly spaced planes per axis, weighs each side's surface by its count and partitions at the
// cheapest. A range of one or none returns end, leaving the second side empty.
std::uint32_t BVH::split(std::uint32_t begin, std::uint32_t end, std::vector<Primitive>& boxes) {
  const std::uint32_t c = end - begin;
  if (c <= 1) return end;
  float lo[3] = {kBig, kBig, kBig}, hi[3] = {-kBig, -kBig, -kBig};
  for (std::uint32_t i = begin; i < end; ++i) {
    for (int a = 0; a < 3; ++a) {
      lo[a] = std::min(lo[a], boxes[order_[i]].centre[a]);
      hi[a] = std::max(hi[a], boxes[order_[i]].centre[a]);
    }
  }
  const std::uint32_t binLimit = bucketCount + 1;
  // Small ranges use fewer bins: with a bucketCount of 16 the limit is 17, so 2 primitives get 8
  // bins, 6 get 12 and 20 get 17. The cap keeps k within the stack arrays.
  const std::uint32_t k = std::min(std::max(std::min(binLimit, 8u), std::min(binLimit, 2 * c)), kMaxBins);
  float bestCost = kBig;
  int bestAxis = -1;
  float bestPlane = 0;
  Bounds bins[kMaxBins];
  std::uint32_t counts[kMaxBins];
  for (int axis = 0; axis < 3; ++axis) {
    const float extent = hi[axis] - lo[axis];
    std::fill(bins, bins + k, Bounds{});
    std::fill(counts, counts + k, 0u);
    for (std::uint32_t i = begin; i < end; ++i) {
      const Primitive& p = boxes[order_[i]];
      // The factor just under 1 puts a centre lying on a plane into the bin left of it, matching
      // the <= of the partition below. With lo 0, extent 10 and 8 bins, a centre of 5 gives
      // 3.99996, so bin 3, left of the plane at 5. The floor on the extent avoids dividing by zero
      // when all centres agree.
      const float at = (p.centre[axis] - lo[axis]) * 0.99999f * float(k) / std::max(extent, 0.0001f);
      // A centre that is not a number (a vertex that is not) goes to the first bin.
      const std::uint32_t bin = at > 0.0f ? std::uint32_t(std::min(at, float(k - 1))) : 0;
      bins[bin].grow(p.minimum, p.maximum);
      ++counts[bin];
    }
    for (std::uint32_t j = 0; j + 1 < k; ++j) {
      Bounds left, right;
      std::uint32_t nl = 0, nr = 0;
      for (std::uint32_t b = 0; b <= j; ++b) {
        left.grow(bins[b].minimum, bins[b].maximum);
        nl += counts[b];
      }
      for (std::uint32_t b = j + 1; b < k; ++b) {
        right.grow(bins[b].minimum, bins[b].maximum);
        nr += counts[b];
      }
      float cost = 2.0f * (left.area() * float(nl) + right.area() * float(nr));
      // A plane with an empty side would separate nothing. Of equal costs the later plane wins. A
      // cost that is infinite or not a number fails the test, so bestAxis can stay -1.
      if (cost <= bestCost && nl > 0 && nr > 0) {
        bestCost = cost;
        bestAxis = axis;
        bestPlane = lo[axis] + extent * float(j + 1) / float(k);
      }
    }
  }
  auto first = order_.begin() + begin, last = order_.begin() + end;
  if (bestAxis < 0) {  // everything on one side: median split on the widest axis
    float ex = hi[0] - lo[0], ey = hi[1] - lo[1], ez = hi[2] - lo[2];
    int axis = ex > ey ? 0 : 1;
    axis = (axis == 0 ? ex : ey) > ez ? axis : 2;
    // Works without distinct centres: 5 identical ones still divide into 2 and 3, so both sides
    // are non-empty and the recursion advances.
    auto middle = first + c / 2;
    std::nth_element(first, middle, last, [&](std::uint32_t a, std::uint32_t b) {
      return boxes[a].centre[axis] < boxes[b].centre[axis];
    });
    return begin + c / 2;
  }
  auto middle = std::partition(first, last, [&](std::uint32_t i) { return boxes[i].centre[bestAxis] <= bestPlane; });
  return std::uint32_t(middle - order_.begin());
}

// Returns the first entry complemented, so entry 0 becomes -1 and cannot be mistaken for node 0,
// and entry 5 becomes -6. The count put in packets is of index entries or, for triangles, of
// packets.
std::int64_t BVH::makeLeaf(std::uint32_t begin, std::uint32_t end, std::uint32_t& packets) {
  if (kind_ != Kind::Triangles) {  // entries are a run of the primitive order
    packets = end - begin;
    return ~std::int64_t(begin);
  }
  const std::uint32_t firstPacket = std::uint32_t(packets_.size());
  for (std::uint32_t i = begin; i < end; i += 4) {
    Packet packet{};
    for (int lane = 0; lane < 4; ++lane) {
      // Spare lanes repeat the last triangle: a leaf of 6 makes two packets, the second holding
      // entries 4, 5, 5, 5.
      std::uint32_t t = order_[std::min(i + std::uint32_t(lane), end - 1)];
      const float* a = vertices_ + 3 * triangles_[t][0];
      const float* b = vertices_ + 3 * triangles_[t][1];
      const float* c = vertices_ + 3 * triangles_[t][2];
      float e1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, e2[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
      float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
      for (int r = 0; r < 3; ++r) {
        packet.rows[r][lane] = a[r];
        packet.rows[3 + r][lane] = e1[r];
        packet.rows[6 + r][lane] = e2[r];
        packet.rows[9 + r][lane] = n[r];
      }
      // Copies the index's bits; a conversion to float would round some indices above 16777216.
      std::memcpy(&packet.rows[12][lane], &t, sizeof(t));
    }
    packets_.push_back(packet);
  }
  packets = std::uint32_t(packets_.size()) - firstPacket;
  return ~std::int64_t(firstPacket);
}

// Splits the range in two and each half again if it exceeds leafSize, then recurses into children
// still above leafSize. An undivided half leaves its second lane empty: 4 boxes split evenly with
// leafSize 4 give counts 2, 0, 2, 0. At depth 32 a child becomes a leaf whatever its size.
std::int64_t BVH::buildNode(std::uint32_t begin, std::uint32_t end, std::vector<Primitive>& boxes, int depth) {
  // The node is reached by index throughout, because the recursive call appends to nodes_ and may
  // move it, leaving a held reference dangling.
  const std::uint32_t index = std::uint32_t(nodes_.size());
  nodes_.push_back(Node{});
  std::uint32_t mid = split(begin, end, boxes);
  std::uint32_t ranges[4][2];
  auto halve = [&](std::uint32_t b, std::uint32_t e, std::uint32_t* out) {
    if (e - b > leafSize) {
      std::uint32_t m = split(b, e, boxes);
      out[0] = b, out[1] = m, out[2] = m, out[3] = e;
    } else {
      out[0] = b, out[1] = e, out[2] = e, out[3] = e;
    }
  };
  std::uint32_t left[4], right[4];
  halve(begin, mid, left);
  halve(mid, end, right);
  ranges[0][0] = left[0], ranges[0][1] = left[1], ranges[1][0] = left[2], ranges[1][1] = left[3];
  ranges[2][0] = right[0], ranges[2][1] = right[1], ranges[3][0] = right[2], ranges[3][1] = right[3];
  for (int c = 0; c < 4; ++c) {
    Bounds box;
    for (std::uint32_t i = ranges[c][0]; i < ranges[c][1]; ++i) box.grow(boxes[order_[i]].minimum, boxes[order_[i]].maximum);
    for (int a = 0; a < 3; ++a) {
      nodes_[index].box[2 * a][c] = box.minimum[a];
      nodes_[index].box[2 * a + 1][c] = box.maximum[a];
    }
    std::uint32_t count = ranges[c][1] - ranges[c][0];
    std::int64_t reference;
    std::uint32_t packets = 0;
    if (count > leafSize && depth < 32) {
      reference = buildNode(ranges[c][0], ranges[c][1], boxes, depth + 1);
    } else {
      reference = makeLeaf(ranges[c][0], ranges[c][1], packets);
    }
    nodes_[index].child[c] = reference;
    nodes_[index].entries[c] = packets;
  }
  return index;
}

template <class NodeTest, class LeafVisit>
void BVH::walk(NodeTest&& nodeTest, LeafVisit&& leaf) const {
  if (nodes_.empty()) return;
  // Replacing a node by its four children adds at most three entries. The build makes at most 31
  // levels of nodes, so the peak is 1 + 3 * 30 = 91, within the 137 here.
  std::int64_t stack[4 * 34 + 1];
  int top = 0;
  stack[top++] = 0;
  while (top > 0) {
    const Node& node = nodes_[std::size_t(stack[--top])];
    auto childHit = nodeTest(node.box);
    for (int c = 0; c < 4; ++c) {
      // Tested just before the child is taken, so a leaf that shortened the ray can rule out its
      // later siblings. Inner children wait on the stack, the last pushed being walked first.
      if (!childHit(c)) continue;
      std::int64_t child = node.child[c];
      if (child >= 0) {
        stack[top++] = child;
      } else if (leaf(std::uint32_t(~child), node.entries[c])) {
        return;
      }
    }
  }
}

bool BVH::rayTest(kyxAudioRayData& ray, bool stopAtFirst) const {
  if (kind_ != Kind::Triangles) return false;
  const RaySlabs slabs(ray);
  const lanes::RayLanes rayLanes(ray.direction, ray.minimumDistance);
  bool hit = false;
  auto nodeTest = [&](const float (*box)[4]) {
    lanes::NodeSpan span;
    slabs.span(box, span);
    // The span is copied because it is local to nodeTest; the ray is held by reference so that a
    // shortened maximum counts at once.
    return [&ray, span](int c) { return lanes::crosses(span, c, ray.minimumDistance, ray.maximumDistance); };
  };
  auto leaf = [&](std::uint32_t first, std::uint32_t count) {
    for (std::uint32_t p = first; p < first + count; ++p) {
      const Packet& packet = packets_[p];
      const lanes::PacketLanes hits = rayLanes.test(lanes::PacketOrigin(slabs.origin.p, packet.rows), packet.rows,
                                                    ray.maximumDistance);
      if (!hits.lanes) continue;
      // The nearest lane; of equal distances the first.
      alignas(16) float t[4];
      _mm_store_ps(t, hits.t);
      int nearestLane = -1;
      float nearest = ray.maximumDistance;
      for (int lane = 0; lane < 4; ++lane) {
        if ((hits.lanes >> lane & 1) && t[lane] < nearest) {
          nearest = t[lane];
          nearestLane = lane;
        }
      }
      std::uint32_t index;
      std::memcpy(&index, &packet.rows[12][nearestLane], sizeof(index));
      ray.hitPrimitive = std::int32_t(index);
      hit = true;
      // An any-hit query ends with only hitPrimitive written; distance, normal, u and v keep their
      // old values.
      if (stopAtFirst) return true;
      // Later packets and node tests see the shorter range, so only a nearer triangle can replace
      // this one.
      ray.maximumDistance = nearest;
      // The normal is the plain cross product of the edges, not scaled to unit length.
      for (int r = 0; r < 3; ++r) ray.hitNormal[r] = packet.rows[9 + r][nearestLane];
      ray.hitNormal[3] = 0.0f;
      alignas(16) float u[4];
      alignas(16) float v[4];
      _mm_store_ps(u, hits.u);
      _mm_store_ps(v, hits.v);
      ray.u = u[nearestLane];
      ray.v = v[nearestLane];
    }
    return false;
  };
  walk(nodeTest, leaf);
  return hit;
}

bool BVH::closestHit(kyxAudioRayData& ray) const {
  bool hit = rayTest(ray, false);
  if (hit) ray.hitGeometry = identifier;
  return hit;
}

bool BVH::anyHit(kyxAudioRayData& ray) const { return rayTest(ray, true); }

namespace {

// Separating-axis test of a triangle against a box.
bool triangleOverlapsBox(const float* a, const float* b, const float* c, const BVH::Box& box) {
  // Working relative to the box's centre makes the box project onto an axis as -r to r, so one
  // radius serves both sides.
  float centre[3], half[3], v[3][3];
  for (int i = 0; i < 3; ++i) {
    centre[i] = 0.5f * (box.minimum[i] + box.maximum[i]);
    half[i] = 0.5f * (box.maximum[i] - box.minimum[i]);
    v[0][i] = a[i] - centre[i];
    v[1][i] = b[i] - centre[i];
    v[2][i] = c[i] - centre[i];
  }
  // With half size 1 and corners at x 1.5, 2 and 3, the smallest, 1.5, exceeds r = 1: separated. A
  // zero axis, from an edge parallel to a box axis, compares 0 with 0 and separates nothing.
  auto separated = [&](const float axis[3]) {
    float p[3];
    for (int k = 0; k < 3; ++k) p[k] = v[k][0] * axis[0] + v[k][1] * axis[1] + v[k][2] * axis[2];
    float r = half[0] * std::fabs(axis[0]) + half[1] * std::fabs(axis[1]) + half[2] * std::fabs(axis[2]);
    return std::min({p[0], p[1], p[2]}) > r || std::max({p[0], p[1], p[2]}) < -r;
  };
  float edges[3][3];
  for (int i = 0; i < 3; ++i) {
    edges[0][i] = v[1][i] - v[0][i];
    edges[1][i] = v[2][i] - v[1][i];
    edges[2][i] = v[0][i] - v[2][i];
  }
  // Thirteen axes in all: 3 box axes, their 9 cross products with the edges, and the triangle's
  // normal. One gap is enough to reject; overlap is reported only after all have failed to show
  // one.
  for (int axis = 0; axis < 3; ++axis) {
    float unit[3] = {0, 0, 0};
    unit[axis] = 1;
    if (separated(unit)) return false;
    for (const auto& e : edges) {
      float cross[3] = {unit[1] * e[2] - unit[2] * e[1], unit[2] * e[0] - unit[0] * e[2], unit[0] * e[1] - unit[1] * e[0]};
      if (separated(cross)) return false;
    }
  }
  float normal[3] = {edges[0][1] * edges[1][2] - edges[0][2] * edges[1][1], edges[0][2] * edges[1][0] - edges[0][0] * edges[1][2],
                     edges[0][0] * edges[1][1] - edges[0][1] * edges[1][0]};
  return !separated(normal);
}

// Separating-axis test of a segment against a box, with a small slack on the
// cross-product axes.
bool segmentOverlapsBox(const float* p0, const float* p1, const BVH::Box& box) {
  float e[3], h[3], m[3];
  for (int i = 0; i < 3; ++i) {
    e[i] = 0.5f * (box.maximum[i] - box.minimum[i]);
    h[i] = 0.5f * (p1[i] - p0[i]);
    m[i] = 0.5f * (p0[i] + p1[i]) - 0.5f * (box.minimum[i] + box.maximum[i]);
    // h is half the segment and m its middle seen from the box's centre. On x, ends at 2 and 4
    // against a box from -1 to 1 give 1 + 1 < 3, so they are apart.
    if (std::fabs(h[i]) + e[i] < std::fabs(m[i])) return false;
  }
  constexpr float kSlack = 1.1920929e-7f;
  // For a segment parallel to a box axis both sides can be close to zero, where rounding alone
  // could show a gap; the slack absorbs that.
  if (std::fabs(h[1] * m[2] - h[2] * m[1]) > e[1] * std::fabs(h[2]) + e[2] * std::fabs(h[1]) + kSlack) return false;
  if (std::fabs(m[0] * h[2] - h[0] * m[2]) > e[0] * std::fabs(h[2]) + e[2] * std::fabs(h[0]) + kSlack) return false;
  return !(std::fabs(h[0] * m[1] - m[0] * h[1]) > e[0] * std::fabs(h[1]) + e[1] * std::fabs(h[0]) + kSlack);
}

}  // namespace

// Turns a leaf's entries into primitive indices. A true from visit ends this leaf only; the walk's
// leaf visitor must itself return true to end the query.
template <class Visit>
void BVH::forEachPrimitive(std::uint32_t first, std::uint32_t count, Visit&& visit) const {
  if (kind_ != Kind::Triangles) {
    for (std::uint32_t i = first; i < first + count; ++i) {
      if (visit(order_[i])) return;
    }
    return;
  }
  for (std::uint32_t p = first; p < first + count; ++p) {
    std::uint32_t previous = ~0u;
    for (int lane = 0; lane < 4; ++lane) {
      std::uint32_t index;
      std::memcpy(&index, &packets_[p].rows[12][lane], sizeof(index));
      if (index == previous) continue;  // lanes past the leaf's end repeat its last triangle
      previous = index;
      if (visit(index)) return;
    }
  }
}

// Tests the primitive itself once the node boxes have narrowed the choice. The index is the
// position in the caller's array, not in order_.
bool BVH::overlaps(std::uint32_t primitive, const Box& q) const {
  if (kind_ == Kind::Segments) {
    const float* a = segments_ + 8 * std::size_t(primitive);
    return segmentOverlapsBox(a, a + 4, q);
  }
  if (kind_ == Kind::Boxes) {
    const Box& b = boxes_[primitive];
    for (int a = 0; a < 3; ++a) {
      if (!(q.minimum[a] <= b.maximum[a] && b.minimum[a] <= q.maximum[a])) return false;
    }
    return true;
  }
  const Triangle& t = triangles_[primitive];
  return triangleOverlapsBox(vertices_ + 3 * t[0], vertices_ + 3 * t[1], vertices_ + 3 * t[2], q);
}

bool BVH::overlapsAny(const Box& query) const {
  bool found = false;
  walk([&](const float (*box)[4]) { return [box, &query](int c) { return childOverlaps(box, c, query); }; },
       [&](std::uint32_t first, std::uint32_t count) {
         // An assignment, not a comparison: it keeps the answer for the walk and ends the leaf's
         // loop.
         forEachPrimitive(first, count, [&](std::uint32_t primitive) { return found = overlaps(primitive, query); });
         return found;
       });
  return found;
}

void BVH::collectOverlaps(const Box& query, std::vector<std::uint32_t>& out) const {
  walk([&](const float (*box)[4]) { return [box, &query](int c) { return childOverlaps(box, c, query); }; },
       [&](std::uint32_t first, std::uint32_t count) {
         forEachPrimitive(first, count, [&](std::uint32_t primitive) {
           if (overlaps(primitive, query)) out.push_back(primitive);
           // False keeps the search going through every overlapping leaf. Each primitive lies in
           // one leaf, so none is appended twice, in the order of the walk.
           return false;
         });
         return false;
       });
}

void BVH::visitAlongRay(kyxAudioRayData& ray, RayVisit visit, void* user) const {
  // A triangle leaf counts packets, not entries of order_, so the loop below would hand out wrong
  // indices.
  if (kind_ != Kind::Boxes) return;
  const RaySlabs slabs(ray);
  walk(
      [&](const float (*box)[4]) {
        lanes::NodeSpan span;
        slabs.span(box, span);
        return [&ray, span](int c) { return lanes::crosses(span, c, ray.minimumDistance, ray.maximumDistance); };
      },
       [&](std::uint32_t first, std::uint32_t count) {
         for (std::uint32_t i = first; i < first + count; ++i)
           if (visit(user, order_[i], ray)) return true;
         return false;
       });
}

void BVH::visitOverlapping(const Box& query, BoxVisit visit, void* user) const {
  if (kind_ != Kind::Boxes) return;
  walk([&](const float (*box)[4]) { return [box, &query](int c) { return childOverlaps(box, c, query); }; },
       [&](std::uint32_t first, std::uint32_t count) {
         for (std::uint32_t i = first; i < first + count; ++i)
           if (visit(user, order_[i])) return true;
         return false;
       });
}

// Changes bounds only: the grouping and order_ stay those of the last build, so the caller's array
// must hold the same number of boxes at the same address. Boxes that drift apart stay grouped and
// make their nodes wide.
void BVH::refit() {
  if (kind_ != Kind::Boxes || nodes_.empty()) return;
  float box[6];
  refitNode(0, box);
}

// Works from the leaves up, finishing a child's box before it joins the parent's. The result in
// box is three minima then three maxima, whereas Node interleaves them by axis.
void BVH::refitNode(std::size_t index, float box[6]) {
  Bounds total;
  for (int c = 0; c < 4; ++c) {
    Bounds child;
    const std::int64_t reference = nodes_[index].child[c];
    if (reference >= 0) {
      float inner[6];
      refitNode(std::size_t(reference), inner);
      child.grow(inner, inner + 3);
    } else {
      const auto first = std::uint32_t(~reference);
      for (std::uint32_t i = first; i < first + nodes_[index].entries[c]; ++i)
        child.grow(boxes_[order_[i]].minimum, boxes_[order_[i]].maximum);
    }
    for (int a = 0; a < 3; ++a) {
      nodes_[index].box[2 * a][c] = child.minimum[a];
      nodes_[index].box[2 * a + 1][c] = child.maximum[a];
    }
    total.grow(child.minimum, child.maximum);
  }
  std::copy(total.minimum, total.minimum + 3, box);
  std::copy(total.maximum, total.maximum + 3, box + 3);
}

// Joins the root's four child boxes. Without nodes or primitives the result stays inverted,
// minimum above maximum, which callers must expect.
void BVH::bounds(Box& out) const {
  for (int a = 0; a < 3; ++a) {
    out.minimum[a] = kBig;
    out.maximum[a] = -kBig;
  }
  if (nodes_.empty()) return;
  for (int c = 0; c < 4; ++c) {
    for (int a = 0; a < 3; ++a) {
      out.minimum[a] = std::min(out.minimum[a], nodes_[0].box[2 * a][c]);
      out.maximum[a] = std::max(out.maximum[a], nodes_[0].box[2 * a + 1][c]);
    }
  }
}

}  // namespace kyxa
