#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "mesh_simplification/editable_mesh.h"
#include "platform/memory.h"
#include "platform/thread_pool.h"

namespace kyxa::math {

// A symmetric 4x4 error quadric, row by row.
struct Quadric {
  Vec4 row[4];
};

// Simplifies an editable mesh by collapsing edges in order of their quadric error
// until the cheapest collapse would move the surface by more than the error bound.
// Large meshes collapse in parallel grid-cell jobs when a pool is given.
class EdgeCollapser {
 public:
  struct Parameters {
    float maxError = 0;
    float maxNormalDeviationDeg = 20.0f;
    float flipAngleDeg = 20.0f;
    float flipErrorFraction = 0.15f;
    std::uint32_t targetTriangleCount = 0xFFFFFFFFu;
    std::uint64_t passCount = 1;
    float passKeepFraction = 0;
    float minPassGain = 0.01f;
    ThreadPool* threadPool = nullptr;
    std::uint32_t edgesPerJob = 16384;
    bool recomputePlanes = false;
    bool keepMaterialBorders = true;
    bool flipEdges = false;
  };

  // A binary min-heap of edges on their collapse cost. Entries carry the cost, so
  // that sifting stays in the heap's memory, and name their edge by its index; each
  // edge's heap position (-1 when not queued) lives in a dense array, so that a
  // changed cost is repaired in place. An edge's target is worked out again when it
  // reaches the top: from the same quadrics, positions and normals, so it is the
  // same point.
  struct QueueEntry {
    float cost;
    std::uint32_t index;
  };
  struct Queue {
    // The heap starts kLead entries into a block aligned to a cache line, so that
    // entry 3 starts a line: every entry's two children then share a line, and so
    // do its four grandchildren.
    static constexpr std::uint32_t kLead = 5;
    AlignedArray<QueueEntry, 64> storage;
    std::uint32_t count = 0;
    std::int32_t* positions = nullptr;  // one per edge
    QueueEntry* heap() { return storage.data() + kLead; }
    const QueueEntry* heap() const { return storage.data() + kLead; }
    const QueueEntry& top() const { return heap()[0]; }
    // Room for n entries; false when memory is short.
    bool reserve(std::uint32_t n) { return std::size_t(n) + kLead <= storage.size() || storage.resizeKeep(n + kLead); }
    bool push(std::uint32_t index, float cost);
    // The cheapest entry, which leaves the queue (its position becomes -1).
    QueueEntry pop();
    void siftDown(std::uint32_t position);
    void siftUp(std::uint32_t position);
    // Sifts the entry at position down when it is the root or costs more than its
    // parent, else up (past parents of equal cost).
    void restore(std::uint32_t position);
    // Gives a queued edge its new cost and restores the order.
    void repair(std::uint32_t index, float cost);
    // Repairs a queued edge, pushes any other; false when memory is short.
    bool update(std::uint32_t index, float cost);
    // Takes every edge out of the queue.
    void release();
    void clear() { count = 0; }
    bool holds(std::uint32_t index) const { return positions[index] >= 0; }
    // Starts loading a queued edge's entry and its parent's, which a repair reads
    // first. Always inlined: a call that only prefetches counts as free of effects,
    // and the compiler drops it.
    [[gnu::always_inline]] void prefetchEntry(std::uint32_t index) const {
      const std::int32_t position = positions[index];
      if (position < 0) return;
      __builtin_prefetch(heap() + position);
      __builtin_prefetch(heap() + (position - 1) / 2);
    }
    std::uint32_t size() const { return count; }
  };

  class CollapseJob;

  EdgeCollapser();
  ~EdgeCollapser();
  EdgeCollapser(const EdgeCollapser&) = delete;
  EdgeCollapser& operator=(const EdgeCollapser&) = delete;

  // False when memory ran short: the mesh is then left as it was, or valid but
  // less simplified.
  bool collapse(const Parameters& parameters, EditableMesh& mesh);

  bool runSerialPass(const Parameters& parameters, std::uint64_t passIndex, std::uint32_t& edgeCount,
                     EditableMesh& mesh);
  bool runParallelPass(const Parameters& parameters, std::uint64_t passIndex, std::uint32_t& edgeCount,
                       EditableMesh& mesh);
  void runJob(const Parameters& parameters, CollapseJob& job, EditableMesh& mesh);
  std::uint32_t computeQuadrics(const Parameters& parameters, std::uint64_t passIndex, const EditableMesh& mesh);
  // The position the edge collapses to under the quadric, and its cost there.
  Vec4 computeTarget(const Quadric& q, const EditableMesh& mesh, std::uint32_t edge, float& cost) const;
  std::uint32_t collapseLoop(const Parameters& parameters, std::uint64_t passIndex, std::uint32_t liveTriangles,
                             std::uint32_t& collapses, EditableMesh& mesh, Queue& queue);
  void flipIfBetter(EditableMesh& mesh, std::uint32_t edge, float cosSliver, float planeTolerance);

  // The grid of the last parallel pass, cells per axis.
  const std::uint32_t* lastGrid() const { return grid_; }

 private:
  // The edge's collapse target under the summed endpoint quadrics, and its cost.
  Vec4 edgeTarget(const EditableMesh& mesh, std::uint32_t edge, float& cost) const;
  // The edge's collapse cost.
  float edgeCost(const EditableMesh& mesh, std::uint32_t edge) const;
  // Queues the edge at its cost.
  bool queueEdge(const EditableMesh& mesh, std::uint32_t edge, Queue& queue);

  AlignedArray<Quadric, 64> quadrics_;  // one cache line each
  AlignedArray<Vec4> normals_;
  AlignedArray<float> offsets_;
  AlignedArray<std::int32_t> positions_;  // each edge's position in its queue
  AlignedArray<std::uint32_t> vertexCells_;  // each vertex's cell in a parallel pass
  Queue queue_;
  std::vector<std::unique_ptr<CollapseJob>> jobs_;
  struct Deferred {
    std::uint32_t v[3];
    std::uint32_t triangle;
  };
  std::vector<Deferred> deferred_;
  std::uint32_t grid_[3] = {0, 0, 0};
  std::atomic<bool> failed_{false};  // jobs may set it
};

}  // namespace kyxa::math
