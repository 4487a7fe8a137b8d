#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "geometric/diffraction_edges.h"
#include "propagation/propagation_snapshot.h"

namespace kyxa {

// Casts a ray and sets its hit index (-1 when nothing is hit).
struct VisibilityTest {
  void (*cast)(void* context, RayQuery& ray) = nullptr;
  void* context = nullptr;
};

// The visibility test of the snapshot's scene: its nearest-hit cast.
VisibilityTest sceneVisibility(const PropagationSnapshot& snapshot);

// A path through a diffraction graph: the apex points from the start side to the
// goal side and the whole length from the start point to the end point.
struct GraphPath {
  struct alignas(16) Point {
    float p[4];
  };
  std::vector<Point> points;
  float length = 0.0f;
};

using IndexList = std::vector<std::uint32_t>;

// One diffraction-graph search's settings. Vertices are the set's (points first,
// then edges); each has a side-0 and a side-1 run of neighbours in the list.
struct DiffractionPathSearch {
  std::uint64_t maxExpansions = 100;
  float maxLength = std::numeric_limits<float>::infinity();  // totals above max(maxLength, 0) are never entered
  float rayEpsilon = 0.0f;
  // The frame the goal visibility rays are cast in: the vertices' and end points'
  // local-to-world transform (rows x, y, z axis, position); none casts them as given.
  const float (*toWorld)[4] = nullptr;

  struct alignas(16) Node {
    float apex[4];
    float total, cost, remaining;
    std::uint32_t heapPosition;
    std::uint32_t parent;
    std::uint32_t visitStamp;
    std::uint32_t goalStamp;
    std::uint8_t open;
  };
  static constexpr std::uint32_t kNotQueued = ~0u;

  // One worker's nodes and heap, reused from search to search: generation stamps
  // stand for clearing.
  struct Workspace {
    std::vector<Node> nodes;
    std::vector<std::uint32_t> heap;  // vertex indices, a min-heap on the nodes' totals
    std::uint32_t generation = 0;

    // Holds a node per vertex and answers the generation of this search; a grown
    // array, or a generation that wrapped to 0, is cleared first.
    std::uint32_t begin(std::size_t vertexCount);
    void push(std::uint32_t vertex);
    std::uint32_t pop();
    void siftUp(std::uint32_t position);
    void siftDown(std::uint32_t position);
  };

  // The shortest path from startPoint through a chain of vertices beginning at a
  // start vertex and ending at a goal vertex that the end point sees (every goal,
  // without a visibility test), then on to endPoint. False with an empty path when
  // there is none within the limits.
  bool findPath(const std::vector<SceneDiffractionEdge>& vertices, const std::vector<std::uint32_t>& neighbours,
                const std::uint32_t* starts, std::size_t startCount, const std::uint32_t* goals,
                std::size_t goalCount, const float startPoint[4], const float endPoint[4],
                const VisibilityTest* visibility, GraphPath& path, Workspace& workspace) const;
};

// The search the graph's link pruning asks for a detour between two linked vertices:
// one start, one goal, no visibility test, at most 1000 expansions, no length limit.
struct DetourSearch {
  DiffractionPathSearch::Workspace workspace;
  GraphPath path;

  // A DiffractionGraph::PathSearch; user is the DetourSearch.
  static bool find(void* user, const std::vector<SceneDiffractionEdge>& vertices,
                   const std::vector<std::uint32_t>& neighbours, std::uint32_t start, std::uint32_t goal,
                   const float startPoint[4], const float endPoint[4], float& length);
};

// Drops from the list the duplicates and the vertices whose midpoint and both ends
// are hidden from point (world), the vertices mapped through toWorld; rays keep
// epsilon off both ends.
void keepVisibleVertices(const std::vector<SceneDiffractionEdge>& vertices, const float toWorld[4][4],
                         const VisibilityTest& visibility, const float point[4], float epsilon, IndexList& list,
                         DiffractionPathSearch::Workspace& workspace);

}  // namespace kyxa
