#include "geometric/bvh.h"


#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace kyxa {
namespace {

constexpr float kBig = 3.4028235e38f;

struct Box {
  float minimum[3] = {kBig, kBig, kBig};
  float maximum[3] = {-kBig, -kBig, -kBig};
  void grow(const float* lo, const float* hi) {
    for (int a = 0; a < 3; ++a) {
      minimum[a] = std::min(minimum[a], lo[a]);
      maximum[a] = std::max(maximum[a], hi[a]);
    }
  }
  float area() const {
    if (minimum[0] > maximum[0]) return 0.0f;
    float x = maximum[0] - minimum[0], y = maximum[1] - minimum[1], z = maximum[2] - minimum[2];
    return x * y + x * z + y * z;
  }
};

}  // namespace

bool TriangleBVH::build(const float* vertices, const Triangle* triangles, std::uint32_t count) {
  try {
    vertices_ = vertices;
    triangles_ = triangles;
    nodes_.clear();
    packets_.clear();
    order_.resize(count);
    std::vector<Primitive> boxes(count);
    for (std::uint32_t i = 0; i < count; ++i) {
      order_[i] = i;
      Primitive& p = boxes[i];
      for (int a = 0; a < 3; ++a) {
        float v0 = vertices[3 * triangles[i][0] + a], v1 = vertices[3 * triangles[i][1] + a],
              v2 = vertices[3 * triangles[i][2] + a];
        p.minimum[a] = std::min({v0, v1, v2});
        p.maximum[a] = std::max({v0, v1, v2});
        p.centre[a] = 0.5f * (p.minimum[a] + p.maximum[a]);
      }
    }
    nodes_.reserve(count > 3 ? 2 * (count - 1) : 5);
    buildNode(0, count, boxes, 2);
    return true;
  } catch (const std::bad_alloc&) {
    nodes_.clear();
    packets_.clear();
    return false;
  }
}

std::uint32_t TriangleBVH::split(std::uint32_t begin, std::uint32_t end, std::vector<Primitive>& boxes) {
  const std::uint32_t c = end - begin;
  if (c <= 1) return end;
  float lo[3] = {kBig, kBig, kBig}, hi[3] = {-kBig, -kBig, -kBig};
  for (std::uint32_t i = begin; i < end; ++i) {
    for (int a = 0; a < 3; ++a) {
      lo[a] = std::min(lo[a], boxes[order_[i]].centre[a]);
      hi[a] = std::max(hi[a], boxes[order_[i]].centre[a]);
    }
  }
  const std::uint32_t k = std::max(std::min(bucketCount, 8u), std::min(bucketCount, 2 * c));
  float bestCost = kBig;
  int bestAxis = -1;
  float bestPlane = 0;
  std::vector<Box> bins(k);
  std::vector<std::uint32_t> counts(k);
  for (int axis = 0; axis < 3; ++axis) {
    const float extent = hi[axis] - lo[axis];
    std::fill(bins.begin(), bins.end(), Box{});
    std::fill(counts.begin(), counts.end(), 0);
    for (std::uint32_t i = begin; i < end; ++i) {
      const Primitive& p = boxes[order_[i]];
      auto bin = std::uint32_t((p.centre[axis] - lo[axis]) * 0.99999f * float(k) / std::max(extent, 0.0001f));
      bin = std::min(bin, k - 1);
      bins[bin].grow(p.minimum, p.maximum);
      ++counts[bin];
    }
    for (std::uint32_t j = 0; j + 1 < k; ++j) {
      Box left, right;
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
    auto middle = first + c / 2;
    std::nth_element(first, middle, last, [&](std::uint32_t a, std::uint32_t b) {
      return boxes[a].centre[axis] < boxes[b].centre[axis];
    });
    return begin + c / 2;
  }
  auto middle = std::partition(first, last, [&](std::uint32_t i) { return boxes[i].centre[bestAxis] <= bestPlane; });
  return std::uint32_t(middle - order_.begin());
}

std::int64_t TriangleBVH::makeLeaf(std::uint32_t begin, std::uint32_t end, std::uint32_t& packets) {
  const std::uint32_t firstPacket = std::uint32_t(packets_.size());
  for (std::uint32_t i = begin; i < end; i += 4) {
    Packet packet{};
    for (int lane = 0; lane < 4; ++lane) {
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
      std::memcpy(&packet.rows[12][lane], &t, sizeof(t));
    }
    packets_.push_back(packet);
  }
  packets = std::uint32_t(packets_.size()) - firstPacket;
  return ~std::int64_t(firstPacket);
}

std::int64_t TriangleBVH::buildNode(std::uint32_t begin, std::uint32_t end, std::vector<Primitive>& boxes, int depth) {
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
    Box box;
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
    nodes_[index].packets[c] = packets;
  }
  return index;
}

bool TriangleBVH::closestHit(kyxAudioRayData& ray) const {
  if (nodes_.empty()) return false;
  float inverse[3];
  for (int a = 0; a < 3; ++a) inverse[a] = ray.direction[a] == 0.0f ? std::numeric_limits<float>::infinity() : 1.0f / ray.direction[a];
  bool hit = false;
  std::int64_t stack[3 * 34 + 1];
  int top = 0;
  stack[top++] = 0;
  while (top > 0) {
    const Node& node = nodes_[std::size_t(stack[--top])];
    for (int c = 0; c < 4; ++c) {
      float entry = ray.minimumDistance, exit = ray.maximumDistance;
      for (int a = 0; a < 3; ++a) {
        float t0 = (node.box[2 * a][c] - ray.origin[a]) * inverse[a];
        float t1 = (node.box[2 * a + 1][c] - ray.origin[a]) * inverse[a];
        if (std::isnan(t0)) t0 = -std::numeric_limits<float>::infinity();
        if (std::isnan(t1)) t1 = std::numeric_limits<float>::infinity();
        entry = std::max(entry, std::min(t0, t1));
        exit = std::min(exit, std::max(t0, t1));
      }
      if (entry > exit) continue;
      std::int64_t child = node.child[c];
      if (child >= 0) {
        stack[top++] = child;
        continue;
      }
      const std::uint32_t first = std::uint32_t(~child);
      for (std::uint32_t p = first; p < first + node.packets[c]; ++p) {
        const Packet& packet = packets_[p];
        for (int lane = 0; lane < 4; ++lane) {
          const float* d = ray.direction;
          float e1[3] = {packet.rows[3][lane], packet.rows[4][lane], packet.rows[5][lane]};
          float e2[3] = {packet.rows[6][lane], packet.rows[7][lane], packet.rows[8][lane]};
          float s[3] = {ray.origin[0] - packet.rows[0][lane], ray.origin[1] - packet.rows[1][lane],
                        ray.origin[2] - packet.rows[2][lane]};
          float pv[3] = {d[1] * e2[2] - d[2] * e2[1], d[2] * e2[0] - d[0] * e2[2], d[0] * e2[1] - d[1] * e2[0]};
          float det = e1[0] * pv[0] + e1[1] * pv[1] + e1[2] * pv[2];
          if (det == 0.0f) continue;
          float inv = 1.0f / det;
          float u = (s[0] * pv[0] + s[1] * pv[1] + s[2] * pv[2]) * inv;
          float q[3] = {s[1] * e1[2] - s[2] * e1[1], s[2] * e1[0] - s[0] * e1[2], s[0] * e1[1] - s[1] * e1[0]};
          float v = (d[0] * q[0] + d[1] * q[1] + d[2] * q[2]) * inv;
          float t = (e2[0] * q[0] + e2[1] * q[1] + e2[2] * q[2]) * inv;
          if (u > -1e-6f && v > -1e-6f && u + v < 1.000001f && t > ray.minimumDistance && t < ray.maximumDistance) {
            ray.maximumDistance = t;
            std::uint32_t index;
            std::memcpy(&index, &packet.rows[12][lane], sizeof(index));
            ray.hitPrimitive = std::int32_t(index);
            for (int r = 0; r < 3; ++r) ray.hitNormal[r] = packet.rows[9 + r][lane];
            ray.u = u;
            ray.v = v;
            hit = true;
          }
        }
      }
    }
  }
  if (hit) ray.hitGeometry = identifier;
  return hit;
}

void TriangleBVH::bounds(float minimum[3], float maximum[3]) const {
  for (int a = 0; a < 3; ++a) {
    minimum[a] = kBig;
    maximum[a] = -kBig;
  }
  if (nodes_.empty()) return;
  for (int c = 0; c < 4; ++c) {
    for (int a = 0; a < 3; ++a) {
      minimum[a] = std::min(minimum[a], nodes_[0].box[2 * a][c]);
      maximum[a] = std::max(maximum[a], nodes_[0].box[2 * a + 1][c]);
    }
  }
}

}  // namespace kyxa
