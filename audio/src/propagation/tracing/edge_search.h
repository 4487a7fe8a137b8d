#pragma once

#include <cstdint>
#include <vector>

namespace kyxa {

// One edge pair of the graph being searched: cost (length so far plus the
// straight distance to the receiver), length so far, heap index (-1 before it was
// ever pushed), parent pair, chain depth, side, generation stamp and whether it
// waits in the heap.
struct EdgeSearchNode {
  float cost = 0.0f;
  float length = 0.0f;
  std::int64_t heapIndex = -1;
  std::uint32_t parent = 0;
  std::uint32_t depth = 0;
  std::uint32_t side = 0;
  std::uint32_t stamp = 0;
  std::uint8_t open = 0;
};

// A binary min-heap of nodes by cost; each node keeps its index.
class EdgeSearchHeap {
 public:
  void push(EdgeSearchNode* node);
  EdgeSearchNode* pop();
  // Restores the order around a node whose cost fell.
  void update(EdgeSearchNode* node);
  void clear() { items_.clear(); }
  bool empty() const { return items_.empty(); }

 private:
  void place(std::size_t at, EdgeSearchNode* node);
  void siftUp(std::size_t at);
  void siftDown(std::size_t at);

  std::vector<EdgeSearchNode*> items_;
};

// The search's nodes, reset lazily by their generation stamp, and its heap.
struct EdgeSearchState {
  // The nodes of a graph of n edge pairs; stale ones are reset on use.
  void prepare(std::uint32_t n);
  EdgeSearchNode& node(std::uint32_t index);

  std::vector<EdgeSearchNode> nodes;
  std::uint32_t generation = 0;
  EdgeSearchHeap heap;
};

}  // namespace kyxa
