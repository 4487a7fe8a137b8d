/*
 * Stores region paths in growable arrays and searches a region graph for a path between two
 * regions. The open list is a doubly linked list threaded through one node per region; each sweep
 * expands the nodes whose g + h is within the threshold f and links their children directly behind
 * them. The next threshold is the smallest g + h that was passed over. Nodes live in a caller's
 * workspace that each search writes to, so concurrent searches need separate workspaces.
 */
#include "mesh_simplification/regions/fringe_search.h"

#include <algorithm>
#include <cstring>

namespace kyxa::math {

bool RegionPath::append(const RegionStep& step) {
  if (count_ == capacity_) {
    const std::uint32_t capacity = capacity_ ? 2 * capacity_ : 8;
    auto* steps = static_cast<RegionStep*>(kyxa::allocate(std::uint64_t(capacity) * sizeof(RegionStep)));
    if (!steps) return false;
    if (count_) std::memcpy(steps, steps_, count_ * sizeof(RegionStep));
    kyxa::free(steps_);
    steps_ = steps;
    capacity_ = capacity;
  }
  steps_[count_++] = step;
  return true;
}

bool RegionPath::assign(const RegionPath& other) {
  if (&other == this) return true;
  // Emptied before allocating, so a failure leaves an empty path, whereas a failed append keeps
  // the steps it had.
  count_ = 0;
  if (other.empty()) return true;
  if (capacity_ < other.capacity_) {
    auto* steps = static_cast<RegionStep*>(kyxa::allocate(std::uint64_t(other.capacity_) * sizeof(RegionStep)));
    if (!steps) return false;
    kyxa::free(steps_);
    steps_ = steps;
    capacity_ = other.capacity_;
  }
  std::memcpy(steps_, other.steps_, other.count_ * sizeof(RegionStep));
  count_ = other.count_;
  return true;
}

// Measures from the region centres and not from graph.lengths, so it also works while the stored
// lengths are stale.
float RegionPath::length(const MapRegionGraph& graph) const {
  float sum = 0;
  for (std::uint32_t i = 0; i < count_; ++i)
    sum += math::length(vec(graph.regions[steps_[i].region].centre) - vec(graph.regions[steps_[i].previous].centre));
  return sum;
}

bool FringeSearch::findPath(const MapRegionGraph& graph, std::uint32_t from, std::uint32_t to, RegionPath& path,
                            Workspace& ws) const {
  path.clear();
  const std::uint32_t n = std::uint32_t(graph.regions.size());
  if (from >= n || to >= n || !graph.lengthsCurrent()) return false;
  if (from == to) return true;
  using Node = Workspace::Node;
  bool replaced = false;
  if (ws.nodes.capacity() < n) {
    if (!ws.nodes.reserve(n)) return false;
    replaced = true;
  }
  while (ws.nodes.size() < n) ws.nodes.append();
  ws.size = n;
  // Zero marks a node never visited, so it cannot serve as a search stamp. At first use, or once
  // the counter has wrapped to zero, all nodes are wiped and the search uses stamp 1.
  if (ws.stamp == 0 || replaced) {
    std::memset(static_cast<void*>(ws.nodes.begin()), 0, sizeof(Node) * ws.nodes.size());
    ++ws.stamp;
  }
  const std::uint32_t s = ws.stamp;
  Node* nodes = ws.nodes.begin();
  const Vec4 goal = vec(graph.regions[to].centre);
  auto estimate = [&](std::uint32_t r) { return math::length(goal - vec(graph.regions[r].centre)); };
  std::uint32_t head = from;
  auto unlink = [&](std::uint32_t r) {
    Node& node = nodes[r];
    if (node.previous != kNone) nodes[node.previous].next = node.next;
    if (node.next != kNone) nodes[node.next].previous = node.previous;
    if (head == r) head = node.next;
    node.open = false;
  };
  float f = estimate(from);
  // The start's g + h equals the first threshold, so the first sweep expands it.
  nodes[from] = {kNone, kNone, 0.0f, f, from, 0, s, true};
  const float costLimit = std::max(0.0f, maxPathCost);
  std::uint64_t expanded = 0;
  bool found = false;
  while (expanded < maxExpansions && !found) {
    float next = kLargestFloat;
    std::uint32_t r = head;
    while (r != kNone) {
      if (r == to) {
        found = true;
        break;
      }
      Node& node = nodes[r];
      if (node.g + node.h > f) {
        next = std::min(next, node.g + node.h);
        r = node.next;
        continue;
      }
      const MapRegion& region = graph.regions[r];
      // The first entry of a run is passed over, so a run of one entry yields no children.
      for (std::uint32_t k = region.firstNeighbour + 1; k < region.firstNeighbour + region.neighbourCount; ++k) {
        const std::uint32_t u = graph.neighbours[k];
        Node& child = nodes[u];
        float v;
        if (child.stamp == s) {
          v = graph.lengths[k] + node.g;
          if (child.g <= v) continue;
        } else {
          child = {kNone, kNone, 0.0f, estimate(u), 0, 0, s, false};
          v = graph.lengths[k] + node.g;
        }
        if (v > costLimit) continue;
        // An open child reached more cheaply is moved from its old place to just behind this node,
        // so the current sweep still meets it.
        if (child.open) unlink(u);
        child.g = v;
        child.parent = r;
        child.slot = k;
        child.open = true;
        child.previous = r;
        child.next = node.next;
        if (node.next != kNone) nodes[node.next].previous = u;
        node.next = u;
      }
      // Read after the children are linked in, so the sweep goes on with them before the older
      // nodes.
      const std::uint32_t after = node.next;
      unlink(r);
      ++expanded;
      r = after;
    }
    if (found || head == kNone) break;
    f = next;
  }
  if (!found) {
    ++ws.stamp;
    return false;
  }
  for (std::uint32_t r = to; r != from; r = nodes[r].parent) {
    if (!path.append({nodes[r].parent, r, nodes[r].slot})) {
      path.clear();
      ++ws.stamp;
      return false;
    }
  }
  // The parent links gave the steps goal first: a path 2, 5, 7 was appended as 5 to 7, then 2 to
  // 5. There is at least one step because from differs from to, so size() - 1 cannot wrap.
  for (std::uint32_t i = 0, j = path.size() - 1; i < j; ++i, --j) std::swap(path[i], path[j]);
  ++ws.stamp;
  return true;
}

}  // namespace kyxa::math
