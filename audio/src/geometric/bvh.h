#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "QuenbyXRAudioRecords.h"
#include "geometric/ray_fan.h"

namespace kyxa {

// Four-wide bounding-volume hierarchy, built with a binned surface-area split,
// over axis-aligned boxes or over triangles (whose leaves hold packets of four
// for a four-lane ray test). Rays hit only triangles.
class BVH {
 public:
  using Triangle = std::array<std::uint64_t, 3>;
  struct Box {
    float minimum[3];
    float maximum[3];
  };

  // Vertices are three floats each. False when memory is short.
  bool buildTriangles(const float* vertices, const Triangle* triangles, std::uint32_t count);
  bool buildBoxes(const Box* boxes, std::uint32_t count);
  // Segments of two end points (four floats each, the fourth unused), which box
  // queries test as segments. The caller keeps the points until the next build.
  bool buildSegments(const float* endpoints, std::uint32_t count);
  bool built() const { return !nodes_.empty(); }
  // Exchanges what the two hierarchies hold (nodes, packets and the arrays they were
  // built over); each keeps its identifier and settings. Allocates nothing.
  void swapContents(BVH& other) noexcept;

  // Nearest triangle with minimum < t < maximum; true when one was hit.
  bool closestHit(kyxAudioRayData& ray) const;
  // Stops at the first packet with a hit and writes its nearest lane's index.
  bool anyHit(kyxAudioRayData& ray) const;
  // Of the fan's rays named by the mask (bit r for ray r), those that meet a
  // triangle within their range, as anyHit answers each: one walk for all, the
  // node boxes and the packets' origin terms worked out once per ray origin.
  std::uint32_t fanHits(const RayFan& fan, std::uint32_t rays) const;
  bool overlapsAny(const Box& query) const;
  // Appends the index of every primitive overlapping the query box.
  void collectOverlaps(const Box& query, std::vector<std::uint32_t>& out) const;
  void bounds(Box& out) const;

  // For a hierarchy of boxes: hands each primitive of every leaf whose box the ray
  // crosses (between its minimum and its current maximum distance) to visit, which
  // may shorten the maximum; stops when visit answers true.
  using RayVisit = bool (*)(void* user, std::uint32_t primitive, kyxAudioRayData& ray);
  void visitAlongRay(kyxAudioRayData& ray, RayVisit visit, void* user) const;
  // The same for every leaf whose box overlaps the query box strictly.
  using BoxVisit = bool (*)(void* user, std::uint32_t primitive);
  void visitOverlapping(const Box& query, BoxVisit visit, void* user) const;
  // Recomputes the node boxes of a box hierarchy from its primitives' boxes, which
  // the owner has changed in place.
  void refit();

  const void* identifier = nullptr;
  std::uint32_t bucketCount = 16;  // split planes tried per axis (at most 63 count)
  std::uint32_t leafSize = 4;

 private:
  struct alignas(16) Node {
    float box[6][4];        // min x, max x, min y, max y, min z, max z; lane = child
    std::int64_t child[4];  // >= 0 node index; < 0: leaf, ~first entry
    std::uint32_t entries[4];
  };
  struct alignas(16) Packet {
    float rows[13][4];  // vertex, edge 1, edge 2, normal (x, y, z each), triangle index bits
  };
  struct Primitive {
    float minimum[3], maximum[3], centre[3];
  };
  enum class Kind { Boxes, Triangles, Segments };

  bool build();  // over primitives_
  std::uint32_t split(std::uint32_t begin, std::uint32_t end, std::vector<Primitive>& boxes);
  std::int64_t buildNode(std::uint32_t begin, std::uint32_t end, std::vector<Primitive>& boxes, int depth);
  std::int64_t makeLeaf(std::uint32_t begin, std::uint32_t end, std::uint32_t& entries);
  // Depth first from the root: nodeTest(box) gives the test of a node's children
  // (by lane), each child taken in order right after its test.
  template <class NodeTest, class LeafVisit>
  void walk(NodeTest&& nodeTest, LeafVisit&& leaf) const;
  bool overlaps(std::uint32_t primitive, const Box& query) const;
  template <class Visit>
  void forEachPrimitive(std::uint32_t first, std::uint32_t count, Visit&& visit) const;
  bool rayTest(kyxAudioRayData& ray, bool stopAtFirst) const;
  void refitNode(std::size_t index, float box[6]);

  Kind kind_ = Kind::Boxes;
  const float* vertices_ = nullptr;
  const Triangle* triangles_ = nullptr;
  const Box* boxes_ = nullptr;
  const float* segments_ = nullptr;
  std::vector<Primitive> primitives_;  // the build's boxes
  std::vector<std::uint32_t> order_;
  std::vector<Node> nodes_;
  std::vector<Packet> packets_;
};

}  // namespace kyxa
