/*
 * Extends the diffraction path in the thread's scratch towards a receiver by a best-first search
 * over one object's edge graph. searchEdges moves the receiver, the path's start and its last
 * vertex into the object's frame; run then pops the cheapest node, rebuilds its chain, tries to
 * connect it and otherwise expands its neighbours. Nodes and heap are reused between searches, and
 * the heap holds pointers into the node array, so that array must keep its size while a search
 * runs. The path's vertices double as work space; run puts the count and the last original vertex
 * back.
 */
#include "propagation/tracing/edge_search.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "propagation/tracing/chain_sides.h"

namespace kyxa {

// Slot and heapIndex change together, because update finds a node through its heapIndex.
void EdgeSearchHeap::place(std::size_t at, EdgeSearchNode* node) {
  items_[at] = node;
  node->heapIndex = std::int64_t(at);
}

void EdgeSearchHeap::siftUp(std::size_t at) {
  EdgeSearchNode* node = items_[at];
  while (at > 0) {
    const std::size_t parent = (at - 1) / 2;
    // Strictly less, so a parent of equal cost moves down as well and a new node passes its equals
    // on the way up.
    if (items_[parent]->cost < node->cost) break;
    place(at, items_[parent]);
    at = parent;
  }
  place(at, node);
}

void EdgeSearchHeap::siftDown(std::size_t at) {
  const std::size_t n = items_.size();
  for (;;) {
    std::size_t best = at;
    const std::size_t left = 2 * at + 1;
    if (left < n && items_[left]->cost <= items_[best]->cost) best = left;
    // Compared with the better of the node and its left child, so the cheaper child moves up. On a
    // tie the right child wins: a node of cost 5 above two of cost 3 changes places with the right
    // one.
    if (left + 1 < n && items_[left + 1]->cost <= items_[best]->cost) best = left + 1;
    if (best == at) return;
    EdgeSearchNode* node = items_[at];
    place(at, items_[best]);
    place(best, node);
    at = best;
  }
}

void EdgeSearchHeap::push(EdgeSearchNode* node) {
  items_.push_back(node);
  node->open = 1;
  // Until the closing place in siftUp, the node's heapIndex does not yet tell its slot.
  siftUp(items_.size() - 1);
}

EdgeSearchNode* EdgeSearchHeap::pop() {
  EdgeSearchNode* root = items_.front();
  EdgeSearchNode* last = items_.back();
  items_.pop_back();
  if (!items_.empty()) {
    place(0, last);
    siftDown(0);
  }
  // The popped node keeps its last heapIndex, so expand can tell a closed node (open 0, index not
  // -1) from one that was not reached yet.
  root->open = 0;
  return root;
}

void EdgeSearchHeap::update(EdgeSearchNode* node) {
  const std::size_t at = std::size_t(node->heapIndex);
  // The root has no parent, so at > 0 must be tested before the parent's slot is worked out.
  if (at > 0 && items_[(at - 1) / 2]->cost >= node->cost) {
    siftUp(at);
  } else {
    siftDown(at);
  }
}

void EdgeSearchState::prepare(std::uint32_t n) {
  bool fresh = false;
  // The array grows but does not shrink: after a graph of 500 pairs, one of 200 uses the first 200
  // nodes.
  if (n > nodes.size()) {
    nodes.assign(n, EdgeSearchNode{});
    fresh = true;
  }
  // Generation 0 means a first use or a counter that wrapped round. Default nodes have stamp 0, so
  // clearing them and stepping to 1 makes them all stale; without this, stamps from before the
  // wrap could match again.
  if (fresh || generation == 0) {
    std::fill(nodes.begin(), nodes.end(), EdgeSearchNode{});
    ++generation;
  }
  heap.clear();
}

EdgeSearchNode& EdgeSearchState::node(std::uint32_t index) {
  EdgeSearchNode& n = nodes[index];
  // Resetting here costs time just for the nodes a search touches. The -1 marks the node as not
  // reached in this generation.
  if (n.stamp != generation) n = EdgeSearchNode{0.0f, 0.0f, -1, 0, 0, 0, generation, 0};
  return n;
}

namespace {

constexpr float kSearchReachMetres = 300.0f;

float distance(const float a[4], const float b[4]) {
  const float d[4] = {a[0] - b[0], a[1] - b[1], a[2] - b[2], 0.0f};
  return std::sqrt(prop::dot3(d, d));
}

// The point of an edge nearest to the line s + k w: its middle when the two are
// parallel.
void apexPoint(const DiffractionEdge& edge, const float s[4], const float w[4], float out[4]) {
  const float* a = edge.start;
  const float* b = edge.end;
  float e[4] = {b[0] - a[0], b[1] - a[1], b[2] - a[2], 0.0f};
  const float l = prop::normalise3(e);
  const float c = prop::dot3(e, w);
  const float denominator = 1.0f - c * c;
  // With e and w of unit length this is the squared sine of the angle between them, and dividing
  // by it near 0 would send k far off.
  if (denominator < 1e-5f) {
    for (int i = 0; i < 4; ++i) out[i] = (a[i] + b[i]) * 0.5f;
    return;
  }
  const float sa[4] = {s[0] - a[0], s[1] - a[1], s[2] - a[2], 0.0f};
  // The distance along the edge from its start, held to the edge's length. For an edge from
  // (0,0,0) to (4,0,0), w = (0,1,0) and s = (1,-1,1), c is 0 and k is 1; with s at x = 6, k is cut
  // from 6 to 4.
  const float k = std::clamp((prop::dot3(sa, e) - prop::dot3(sa, w) * c) / denominator, 0.0f, l);
  for (int i = 0; i < 3; ++i) out[i] = a[i] + k * e[i];
  out[3] = 0.0f;
}

// Copies the id and leaves the rest at its defaults, the placement included, so vertices built
// from it are in the same frame as target and from.
ObjectReference localFrame(const ObjectReference& placed) {
  ObjectReference local;
  local.objectId = placed.objectId;
  return local;
}

// One search: the chain's last vertex in its object's frame, the graph, the
// receiver point and the tolerances there.
template <class Side>
struct EdgeSearch {
  // Reads entry count - 1, so the path must hold at least one vertex; searchEdges tests that
  // first. The fields from target down to start are filled by searchEdges before it calls run.
  EdgeSearch(const PathTracingTask& work, std::uint32_t receiverSlot, const float* receiver, PathCache& paths,
             TracingThreadState& scratch, const DiffractionEdgeData& edges, const ObjectReference& placed)
      : task(work), slot(receiverSlot), position(receiver), cache(paths), path(scratch.path), state(scratch.search),
        graph(edges), local(localFrame(placed)), last(scratch.path.entries[scratch.path.count - 1]),
        n(scratch.path.count) {}

  const PathTracingTask& task;
  std::uint32_t slot;
  const float* position;
  PathCache& cache;
  DiffractionPath& path;
  EdgeSearchState& state;
  const DiffractionEdgeData& graph;
  ObjectReference local;
  PathKeyEntry last;
  std::uint32_t n;
  float target[4] = {0, 0, 0, 0};
  float from[4] = {0, 0, 0, 0};
  float w[4] = {0, 0, 0, 0};
  float tolerance = 0.0f;
  float reach = 0.0f;
  float limit = 0.0f;
  DiffractionVertex saved;  // the chain's last vertex as the walk left it
  DiffractionVertex start;  // the same in the object's frame

  // Rebuilds the chain from the start node to the node in the object's frame.
  void rebuildTo(std::uint32_t index) {
    std::uint32_t chain[PathRecord::kMaximumVertices];
    const EdgeSearchNode* node = &state.nodes[index];
    std::uint32_t at = index;
    // Follows parents back to the start node, whose depth is n. With n = 2 and a node of depth 4,
    // chain[3] is the node and chain[2] its parent; slots below n stay unset and are not read.
    while (node->depth > n) {
      chain[node->depth - 1] = at;
      at = node->parent;
      node = &state.nodes[at];
    }
    // The slot may hold the world-frame vertex that tryEnd put there, so the object-frame one is
    // set before later vertices are set up after it.
    path.vertices[n - 1] = start;
    for (std::uint32_t i = n; i < state.nodes[index].depth; ++i) {
      DiffractionVertex& v = path.vertices[i];
      v.build(local, graph.edges[chain[i]]);
      path.setUpVertex(i, tolerance);
      // The side stored when the node was reached replaces the one from the set-up, since expand
      // chose the neighbours by it.
      v.side = state.nodes[chain[i]].side;
      // A key entry holds twice the pair's index; searchEdges halves it to get the pair back.
      path.entries[i] = {last.objectId, last.referenceIndex, chain[i] * 2};
    }
  }

  // Tries the chain ending at the node against the receiver: a path, or a marker.
  bool tryEnd(std::uint32_t index, const typename Side::Entry& entry) {
    const EdgeSearchNode& node = state.nodes[index];
    if (!path.vertices[node.depth - 1].admits(target, tolerance, std::numeric_limits<float>::infinity())) return false;
    path.count = node.depth;
    const std::uint32_t key = Side::key(path);
    // A key that is present was settled earlier, as a path or as a marker, so the connection is
    // not tried again.
    if (cache.find(key)) return false;
    // rebuildFromKey works on the placed snapshot, so the last original vertex goes back to the
    // form the walk left before the vertices from n on are rebuilt.
    path.vertices[n - 1] = saved;
    const bool stored = path.rebuildFromKey(*task.snapshot, path.groupSlot, path.count, path.entries, n) &&
                        Side::connect(task, task.receiverBase + slot, key, entry, position, path, cache);
    if (!stored) leaveMarker(cache, key);
    return stored;
  }

  void expand(std::uint32_t index) {
    const EdgeSearchNode& node = state.nodes[index];
    const DiffractionEdge& edge = graph.edges[index];
    float q[4];
    apexPoint(edge, from, w, q);
    // Side A's neighbours come first in the list, then side B's. With listStart 10, sideACount 3
    // and sideBCount 2, side 0 reads 10 to 12 and side 1 reads 13 and 14.
    const std::uint32_t first = edge.listStart + (node.side ? edge.sideACount : 0);
    const std::uint32_t count = node.side ? edge.sideBCount : edge.sideACount;
    for (std::uint32_t k = first; k < first + count && k < graph.neighbours.size(); ++k) {
      const std::uint32_t x = graph.neighbours[k];
      if (x >= graph.edges.size()) continue;
      EdgeSearchNode& next = state.node(x);
      float qx[4];
      apexPoint(graph.edges[x], from, w, qx);
      const float length = node.length + distance(q, qx);
      // With 5 behind the node, 3 between the two apex points and 4 left to the target, length is
      // 8 and cost 12.
      const float cost = length + distance(target, qx);
      const bool reached = next.heapIndex != -1;
      // A node reached before is taken again just for a strictly lower cost, even when it was
      // already popped. The start node is not re-entered: its length is 0, so a way back to it
      // costs at least as much.
      if ((reached && !next.open && next.cost <= cost) || cost > limit || (next.open && next.cost <= cost)) continue;
      DiffractionVertex& v = path.vertices[node.depth];
      v.build(local, graph.edges[x]);
      // Needs the popped node's vertex at depth - 1, which rebuildTo has left there. The node's
      // fields are written after this test, so a rejected step leaves an earlier route to it
      // intact.
      if (!path.setUpVertex(node.depth, tolerance) ||
          !continuesChain(v, path.vertices[node.depth - 1], tolerance, reach))
        continue;
      next.cost = cost;
      next.length = length;
      next.parent = index;
      next.depth = node.depth + 1;
      next.side = std::uint32_t(v.side);
      // The cost must be lowered before either call, because the heap orders by the value in the
      // node.
      if (next.open) {
        state.heap.update(&next);
      } else {
        state.heap.push(&next);
      }
    }
  }

  bool run(std::uint32_t startIndex) {
    const typename Side::Entry& entry = *Side::receiver(task, slot);
    state.prepare(std::uint32_t(graph.edges.size()));
    EdgeSearchNode& first = state.node(startIndex);
    float q[4];
    apexPoint(graph.edges[startIndex], from, w, q);
    // The length stays at the 0 that node() has set.
    first.cost = distance(target, q);
    first.parent = startIndex;
    first.depth = n;
    first.side = std::uint32_t(saved.side);
    state.heap.push(&first);
    bool stored = false;
    for (std::uint64_t pops = 0; !stored && !state.heap.empty() && pops < task.edgeSearchCap; ++pops) {
      const std::uint32_t index = std::uint32_t(state.heap.pop() - state.nodes.data());
      rebuildTo(index);
      // The start node stands for the chain the caller brought, so it is expanded but not tried.
      if (index != startIndex) {
        stored = tryEnd(index, entry);
        if (stored) break;
        // A failed tryEnd may have left world-frame vertices in the path, while expand needs those
        // of the object's frame.
        rebuildTo(index);
      }
      // Keeps a new node's depth within kMaximumVertices, the size of the chain array in
      // rebuildTo.
      if (state.nodes[index].depth < PathRecord::kMaximumVertices) expand(index);
    }
    path.count = n;
    path.vertices[n - 1] = saved;
    state.heap.clear();
    // Makes this search's nodes stale without touching them; prepare handles the wrap to 0.
    ++state.generation;
    return stored;
  }
};

}  // namespace

template <class Side>
bool searchEdges(const PathTracingTask& task, std::uint32_t slot, const float position[4], PathCache& cache,
                 TracingThreadState& scratch) {
  DiffractionPath& path = scratch.path;
  const PropagationSnapshot& snapshot = *task.snapshot;
  if (path.count == 0) return false;
  const PathKeyEntry last = path.entries[path.count - 1];
  if (last.referenceIndex >= snapshot.objectReferences.size()) return false;
  const ObjectReference& placed = snapshot.objectReferences[last.referenceIndex];
  const DiffractionEdgeData* graph = placed.edgeData();
  if (!graph || last.edgeIndex / 2 >= graph->edges.size()) return false;
  EdgeSearch<Side> search(task, slot, position, cache, scratch, *graph, placed);
  transformPoint(placed.worldToLocal, position, search.target);
  transformPoint(placed.worldToLocal, path.start, search.from);
  for (int i = 0; i < 4; ++i) search.w[i] = search.target[i] - search.from[i];
  // apexPoint takes w as a unit vector.
  prop::normalise3(search.w);
  const float s = frameScale(placed);
  const float u = snapshot.unitsPerMetre;
  // Metres become world units through u and object units through s. With u = 100 and s = 0.5, the
  // search limit of 300 m is 15000 and the reach of 1 m is 50.
  search.tolerance = kSideToleranceMetres * s * u;
  search.reach = s * u;
  search.limit = kSearchReachMetres * s * u;
  search.saved = path.vertices[path.count - 1];
  DiffractionVertex& start = search.start;
  start.build(search.local, graph->edges[last.edgeIndex / 2]);
  // The start vertex takes its side, plane and reference from the walk's vertex instead of being
  // set up anew. The plane's direction is normalised again because the transform may scale it.
  start.side = search.saved.side;
  transformDirection(placed.worldToLocal, search.saved.incidencePlane, start.incidencePlane);
  prop::normalise3(start.incidencePlane);
  transformPoint(placed.worldToLocal, search.saved.reference, start.reference);
  return search.run(last.edgeIndex / 2);
}

// The template's body is in this source file, so each Side used elsewhere needs its instantiation
// here.
template bool searchEdges<TowardSources>(const PathTracingTask&, std::uint32_t, const float[4], PathCache&,
                                         TracingThreadState&);
template bool searchEdges<TowardListeners>(const PathTracingTask&, std::uint32_t, const float[4], PathCache&,
                                           TracingThreadState&);

}  // namespace kyxa
