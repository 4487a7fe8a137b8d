/*
 * Tests a small fan of rays that share one origin against the triangle hierarchy in a single walk,
 * and reports as a bit mask which of them hit something within range. Each stack entry pairs a
 * node with the rays that cross its box, so the fan splits up as the rays part. The walk looks for
 * any hit, not the nearest, so a ray drops out at its first one.
 */
#include "geometric/bvh.h"
#include "geometric/ray_lanes.h"

namespace kyxa {

static_assert(RayFan::kCapacity <= 8, "a child's rays take one byte of a word");

std::uint32_t BVH::fanHits(const RayFan& fan, std::uint32_t rays) const {
  if (kind_ != Kind::Triangles || nodes_.empty()) return 0;
  rays &= fan.all();
  if (!rays) return 0;
  const lanes::PointLanes origin(fan.origin);
  // Only the rays asked about are set up.
  lanes::SlabInverse inverse[RayFan::kCapacity];
  lanes::RayLanes rayLanes[RayFan::kCapacity];
  for (std::uint32_t left = rays; left; left &= left - 1) {
    const std::uint32_t r = std::uint32_t(__builtin_ctz(left));
    inverse[r] = lanes::SlabInverse(fan.direction[r]);
    rayLanes[r] = lanes::RayLanes(fan.direction[r], fan.minimum);
  }
  struct Pending {
    std::int64_t node;
    std::uint32_t rays;
  };
  Pending stack[4 * 34 + 1];
  int top = 0;
  stack[top++] = {0, rays};
  std::uint32_t hit = 0;
  while (top > 0) {
    const Pending pending = stack[--top];
    // A ray may have hit elsewhere since this entry was pushed, so its bit is taken out before the
    // boxes are tested.
    const std::uint32_t active = pending.rays & ~hit;
    if (!active) continue;
    const Node& node = nodes_[std::size_t(pending.node)];
    const lanes::NodeOffsets offsets(node.box, origin.p);
    // Byte c of the word holds the rays that cross child c: a ray's four child bits
    // spread to bit 8 c by one product (the shifted copies never overlap).
    std::uint32_t childRays = 0;
    for (std::uint32_t left = active; left; left &= left - 1) {
      const std::uint32_t r = std::uint32_t(__builtin_ctz(left));
      lanes::NodeSpan span;
      inverse[r].span(offsets, span);
      const auto children = std::uint32_t(lanes::crossingChildren(span, fan.minimum, fan.maximum[r]));
      // Child bit c ends up at bit c + 7c. With children = 0101 the masked product has bits 0 and
      // 16; for r = 3 they become bits 3 and 19, which is ray 3 in bytes 0 and 2.
      childRays |= ((children * 0x204081u) & 0x01010101u) << r;
    }
    for (int c = 0; c < 4; ++c) {
      const std::uint32_t crossing = childRays >> (8 * c) & 0xffu;
      if (!crossing) continue;
      const std::int64_t child = node.child[c];
      if (child >= 0) {
        stack[top++] = {child, crossing};
        continue;
      }
      // A negative child is a leaf that stores the complement of its first packet's index: -6
      // gives packet 5.
      const std::uint32_t first = std::uint32_t(~child);
      for (std::uint32_t p = first; p < first + node.entries[c]; ++p) {
        const std::uint32_t open = crossing & ~hit;
        if (!open) break;
        const Packet& packet = packets_[p];
        const lanes::PacketOrigin shared(origin.p, packet.rows);
        for (std::uint32_t left = open; left; left &= left - 1) {
          const std::uint32_t r = std::uint32_t(__builtin_ctz(left));
          if (rayLanes[r].test(shared, packet.rows, fan.maximum[r]).lanes) hit |= 1u << r;
        }
      }
      if (hit == rays) return hit;
    }
  }
  return hit;
}

}  // namespace kyxa
