#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/memory.h"

extern "C" {
// The ray record of every ray query.
struct kyxAudioRayData {
  float origin[4];
  float direction[4];
  float minimumDistance;
  float maximumDistance;  // a closest hit shortens it to the hit distance
  std::uint32_t mask;
  std::int32_t hitPrimitive;  // -1 before the query
  float hitNormal[3];
  float u, v;  // barycentric weights of the hit triangle's second and third vertex
  const void* hitGeometry;
};
}

namespace kyxa {

// Four-wide bounding-volume hierarchy over triangles, built with a binned surface
// area split; leaves hold triangles packed four at a time for a four-lane ray test.
class TriangleBVH {
 public:
  using Triangle = std::array<std::uint64_t, 3>;

  // Vertices are three floats each. False when memory is short.
  bool build(const float* vertices, const Triangle* triangles, std::uint32_t count);
  bool built() const { return !nodes_.empty(); }
  // Nearest triangle with minimum < t < maximum; true when one was hit.
  bool closestHit(kyxAudioRayData& ray) const;
  void bounds(float minimum[3], float maximum[3]) const;

  const void* identifier = nullptr;
  std::uint32_t bucketCount = 16;
  std::uint32_t leafSize = 4;

 private:
  struct alignas(16) Node {
    float box[6][4];  // min x, max x, min y, max y, min z, max z; lane = child
    std::int64_t child[4];  // >= 0 node index; < 0: leaf (~first packet, packet count in leafCounts)
    std::uint32_t packets[4];
  };
  struct alignas(16) Packet {
    float rows[13][4];  // vertex, edge 1, edge 2, normal (x, y, z each), triangle index bits
  };
  struct Primitive {
    float minimum[3], maximum[3], centre[3];
  };

  std::uint32_t split(std::uint32_t begin, std::uint32_t end, std::vector<Primitive>& boxes);
  std::int64_t buildNode(std::uint32_t begin, std::uint32_t end, std::vector<Primitive>& boxes, int depth);
  std::int64_t makeLeaf(std::uint32_t begin, std::uint32_t end, std::uint32_t& packets);

  const float* vertices_ = nullptr;
  const Triangle* triangles_ = nullptr;
  std::vector<std::uint32_t> order_;
  std::vector<Node> nodes_;
  std::vector<Packet> packets_;
};

}  // namespace kyxa
