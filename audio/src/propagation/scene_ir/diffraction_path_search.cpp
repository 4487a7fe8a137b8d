/*
 * Finds short paths around obstacles by a best-first search over a graph of diffraction edges.
 * Each edge is reduced to one apex point near the straight start-to-end line, and vertices leave
 * the heap in order of the length so far plus the straight distance to the end. Nodes and heap
 * live in a Workspace whose generation stamps tell this search's data from older data, so begin
 * must come first and the generation must advance afterwards. The visibility filter for vertex
 * lists borrows the same stamps, so a workspace serves one operation at a time.
 */
#include "propagation/scene_ir/diffraction_path_search.h"

#include <algorithm>
#include <cmath>

namespace kyxa {
namespace {

float dot3(const float a[4], const float b[4]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

float distance(const float a[4], const float b[4]) {
  const float x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
  return std::sqrt(x * x + y * y + z * z);
}

void midpoint(const SceneDiffractionEdge& v, float out[4]) {
  for (int c = 0; c < 3; ++c) out[c] = 0.5f * (v.start[c] + v.end[c]);
  out[3] = 0.0f;
}

void toWorldPoint(const float (*m)[4], const float p[4], float out[4]) {
  for (int c = 0; c < 3; ++c) out[c] = m ? p[0] * m[0][c] + p[1] * m[1][c] + p[2] * m[2][c] + m[3][c] : p[c];
  out[3] = 0.0f;
}

// Whether the ray from one point to another, epsilon off both ends, meets nothing.
bool clearBetween(const VisibilityTest& visibility, const float from[4], const float to[4], float epsilon) {
  RayQuery ray;
  const float length = distance(from, to);
  for (int c = 0; c < 3; ++c) {
    ray.origin[c] = from[c];
    ray.direction[c] = length > 0.0f ? (to[c] - from[c]) / length : 0.0f;
  }
  ray.minimum = epsilon;
  ray.maximum = length - epsilon;
  // Preset to a miss, so a cast that returns without writing, as castNearest does when the
  // snapshot has no caster, counts as clear.
  ray.hitIndex = -1;
  visibility.cast(visibility.context, ray);
  return ray.hitIndex < 0;
}

// The point of the vertex's segment closest to the line through s along u (its
// midpoint when the two run parallel).
void apexOf(const SceneDiffractionEdge& v, const float s[4], const float u[4], float out[4]) {
  const float c = dot3(u, v.direction);
  // For unit directions this is the squared sine of the angle between them; below 1e-5, about 0.18
  // degrees, the division further down would be unstable.
  const float q = 1.0f - c * c;
  if (q < 1e-5f) {
    midpoint(v, out);
    return;
  }
  const float sa[4] = {s[0] - v.start[0], s[1] - v.start[1], s[2] - v.start[2], 0.0f};
  // The clamp keeps the apex on the edge: an unclamped 3 on an edge of length 2 gives its end. A
  // zero u, from coinciding end points, reduces this to the edge point closest to s.
  const float t = std::max(0.0f, std::min((dot3(sa, v.direction) - c * dot3(u, sa)) / q, v.length));
  for (int k = 0; k < 3; ++k) out[k] = v.start[k] + t * v.direction[k];
  out[3] = 0.0f;
}

void castNearest(void* context, RayQuery& ray) {
  const auto& scene = *static_cast<const PropagationSnapshot*>(context);
  if (!scene.caster.castNearest) return;
  SurfaceHit surface;
  scene.caster.castNearest(scene.caster.context, ray, surface);
}

}  // namespace

VisibilityTest sceneVisibility(const PropagationSnapshot& snapshot) {
  // The const_cast only fits the void pointer; castNearest restores the const. The test holds the
  // snapshot's address, so the snapshot must outlive it.
  return {castNearest, const_cast<PropagationSnapshot*>(&snapshot)};
}

std::uint32_t DiffractionPathSearch::Workspace::begin(std::size_t vertexCount) {
  const bool grows = nodes.size() < vertexCount;
  if (grows) nodes.resize(vertexCount);
  // Cleared nodes carry stamp 0, so a search running as generation 0 would take them all for
  // visited. Clearing on a wrap also removes stamps of the previous lap that could match again.
  if (generation == 0 || grows) {
    std::fill(nodes.begin(), nodes.end(), Node{});
    ++generation;
  }
  return generation;
}

// Moves larger or equal parents down into the gap and writes the vertex once at the end. Every
// move updates heapPosition, which findPath needs to find a queued vertex whose total has dropped.
void DiffractionPathSearch::Workspace::siftUp(std::uint32_t position) {
  const std::uint32_t vertex = heap[position];
  const float total = nodes[vertex].total;
  while (position > 0) {
    const std::uint32_t parent = (position - 1) / 2;
    if (total > nodes[heap[parent]].total) break;  // past parents of an equal total too
    heap[position] = heap[parent];
    nodes[heap[position]].heapPosition = position;
    position = parent;
  }
  heap[position] = vertex;
  nodes[vertex].heapPosition = position;
}

void DiffractionPathSearch::Workspace::siftDown(std::uint32_t position) {
  const std::uint32_t vertex = heap[position];
  const float total = nodes[vertex].total;
  const std::size_t count = heap.size();
  for (;;) {
    // The children of position 1 are 3 and 4.
    const std::size_t first = 2 * std::size_t(position) + 1, second = first + 1;
    if (first >= count) break;
    // The smaller child; the second on a tie.
    std::size_t child = first;
    if (second < count && !(nodes[heap[second]].total > nodes[heap[first]].total)) child = second;
    if (nodes[heap[child]].total > total) break;
    heap[position] = heap[child];
    nodes[heap[position]].heapPosition = position;
    position = std::uint32_t(child);
  }
  heap[position] = vertex;
  nodes[vertex].heapPosition = position;
}

void DiffractionPathSearch::Workspace::push(std::uint32_t vertex) {
  heap.push_back(vertex);
  siftUp(std::uint32_t(heap.size() - 1));
}

// The heap must not be empty. The popped node keeps its old heapPosition, so in findPath a value
// other than kNotQueued means queued at some time, and the open flag tells whether it still is.
std::uint32_t DiffractionPathSearch::Workspace::pop() {
  const std::uint32_t top = heap.front();
  heap.front() = heap.back();
  heap.pop_back();
  if (!heap.empty()) siftDown(0);
  return top;
}

// Runs from the start vertices until a goal is popped, the heap empties or maxExpansions vertices
// have been popped. Goals are judged when popped, not when first reached, because only then is no
// cheaper candidate left in the heap.
bool DiffractionPathSearch::findPath(const std::vector<SceneDiffractionEdge>& vertices,
                                     const std::vector<std::uint32_t>& neighbours, const std::uint32_t* starts,
                                     std::size_t startCount, const std::uint32_t* goals, std::size_t goalCount,
                                     const float startPoint[4], const float endPoint[4],
                                     const VisibilityTest* visibility, GraphPath& path, Workspace& workspace) const {
  path.points.clear();
  path.length = 0.0f;
  const std::uint32_t g = workspace.begin(vertices.size());
  std::vector<Node>& nodes = workspace.nodes;
  const float* s = startPoint;
  const float* e = endPoint;
  float u[4] = {e[0] - s[0], e[1] - s[1], e[2] - s[2], 0.0f};
  const float span = distance(s, e);
  for (int c = 0; c < 3; ++c) u[c] = span > 0.0f ? u[c] / span : 0.0f;
  const float limit = std::max(maxLength, 0.0f);
  const std::size_t vertexCount = vertices.size();

  // Prepares a node the first time this search touches it, so untouched vertices cost nothing. A
  // node that is its own parent marks the start of a path. The goal stamp is left alone because
  // goals are marked before most nodes are initialised.
  auto initialise = [&](std::uint32_t v) {
    Node& node = nodes[v];
    apexOf(vertices[v], s, u, node.apex);
    node.heapPosition = kNotQueued;
    node.cost = node.total = 0.0f;
    node.open = 0;
    node.remaining = distance(e, node.apex);
    node.parent = v;
    node.visitStamp = g;
  };
  for (std::size_t i = 0; i < startCount; ++i) {
    const std::uint32_t v = starts[i];
    // Skips indices out of range and repeated starts, which would otherwise enter the heap twice.
    if (v >= vertexCount || nodes[v].visitStamp == g) continue;
    initialise(v);
    Node& node = nodes[v];
    node.cost = distance(node.apex, s);
    node.total = node.cost + node.remaining;
    node.open = 1;
    workspace.push(v);
  }
  for (std::size_t i = 0; i < goalCount; ++i)
    if (goals[i] < vertexCount) nodes[goals[i]].goalStamp = g;

  std::uint32_t found = kNotQueued;
  float world[2][4], middle[4];
  for (std::uint64_t popped = 0; !workspace.heap.empty() && popped < maxExpansions; ++popped) {
    const std::uint32_t v = workspace.pop();
    Node& node = nodes[v];
    node.open = 0;
    const SceneDiffractionEdge& vertex = vertices[v];
    if (node.goalStamp == g) {
      if (!visibility) {
        found = v;
        break;
      }
      toWorldPoint(toWorld, e, world[0]);
      toWorldPoint(toWorld, node.apex, world[1]);
      bool seen = clearBetween(*visibility, world[0], world[1], rayEpsilon);
      // The midpoint is a second chance when the apex is hidden; the path still runs through the
      // apex. A goal that fails both rays is expanded like any other vertex.
      if (!seen) {
        midpoint(vertex, middle);
        toWorldPoint(toWorld, middle, world[1]);
        seen = clearBetween(*visibility, world[0], world[1], rayEpsilon);
      }
      if (seen) {
        found = v;
        break;
      }
    }
    // Leave by the side the path arrived from.
    const float* p = node.parent == v ? s : nodes[node.parent].apex;
    const float pa[4] = {p[0] - vertex.start[0], p[1] - vertex.start[1], p[2] - vertex.start[2], 0.0f};
    const bool sideB = dot3(pa, vertex.normalA) > dot3(pa, vertex.normalB);
    // Side A's run comes first in the list. With listStart 40, sideACount 3 and sideBCount 2, side
    // B reads entries 43 and 44.
    const std::size_t first = std::size_t(vertex.listStart) + (sideB ? vertex.sideACount : 0);
    const std::size_t end = std::min(first + (sideB ? vertex.sideBCount : vertex.sideACount), neighbours.size());
    for (std::size_t k = first; k < end; ++k) {
      const std::uint32_t n = neighbours[k];
      if (n >= vertexCount) continue;
      Node& next = nodes[n];
      if (next.visitStamp != g) initialise(n);
      const float cost = node.cost + distance(next.apex, node.apex);
      const float total = cost + next.remaining;
      const bool queued = next.heapPosition != kNotQueued;
      // A vertex already expanded is reopened only for a strictly smaller total.
      if (!next.open && queued && !(total < next.total)) continue;
      if (total > limit) continue;
      if (next.open && !(total < next.total)) continue;
      next.total = total;
      next.cost = cost;
      next.parent = v;
      if (next.open && queued) {
        // Totals only fall here, so moving up is enough to restore the heap; a new or reopened
        // vertex is pushed instead.
        workspace.siftUp(next.heapPosition);
      } else {
        next.open = 1;
        workspace.push(n);
      }
    }
  }
  if (found != kNotQueued) {
    // Follows the parents back to the vertex that is its own parent, so the points come out goal
    // first and are reversed below.
    for (std::uint32_t v = found;; v = nodes[v].parent) {
      GraphPath::Point point;
      std::copy_n(nodes[v].apex, 4, point.p);
      path.points.push_back(point);
      if (nodes[v].parent == v) break;
    }
    std::reverse(path.points.begin(), path.points.end());
    // The total already holds the last leg. Legs of 3 to the first apex, 4 to the second and 5 to
    // the end point give 12, with two points in the path.
    path.length = nodes[found].total;
  }
  // A search that stops early leaves vertices queued, and begin does not empty the heap, so it is
  // done here.
  for (std::uint32_t v : workspace.heap) nodes[v].open = 0;
  workspace.heap.clear();
  ++workspace.generation;
  return found != kNotQueued;
}

// Writes length only on success. The path and workspace inside the user object are overwritten by
// each call, so concurrent calls need separate objects.
bool DetourSearch::find(void* user, const std::vector<SceneDiffractionEdge>& vertices,
                        const std::vector<std::uint32_t>& neighbours, std::uint32_t start, std::uint32_t goal,
                        const float startPoint[4], const float endPoint[4], float& length) {
  auto& self = *static_cast<DetourSearch*>(user);
  DiffractionPathSearch search;
  search.maxExpansions = 1000;
  search.rayEpsilon = 1e-5f;
  if (!search.findPath(vertices, neighbours, &start, 1, &goal, 1, startPoint, endPoint, nullptr, self.path,
                       self.workspace))
    return false;
  length = self.path.length;
  return true;
}

void keepVisibleVertices(const std::vector<SceneDiffractionEdge>& vertices, const float toWorld[4][4],
                         const VisibilityTest& visibility, const float point[4], float epsilon, IndexList& list,
                         DiffractionPathSearch::Workspace& workspace) {
  const std::uint32_t g = workspace.begin(vertices.size());
  // Going backwards, the entry swapped into a gap has already been examined. With 7 hidden, {4, 7,
  // 4} keeps the last 4, becomes {4, 4} and then {4}. The order of the list is not kept, and
  // indices out of range are dropped.
  for (std::size_t i = list.size(); i-- > 0;) {
    const std::uint32_t v = list[i];
    bool keep = false;
    if (v < vertices.size() && workspace.nodes[v].visitStamp != g) {
      // Stamped before the rays, so a repeat of a hidden vertex is dropped without casting again.
      workspace.nodes[v].visitStamp = g;
      const SceneDiffractionEdge& vertex = vertices[v];
      float middle[4], target[4];
      midpoint(vertex, middle);
      for (const float* local : {static_cast<const float*>(middle), vertex.start, vertex.end}) {
        toWorldPoint(toWorld, local, target);
        if ((keep = clearBetween(visibility, point, target, epsilon))) break;
      }
    }
    if (!keep) {
      list[i] = list.back();
      list.pop_back();
    }
  }
  // Retires the stamps; otherwise the next findPath on this workspace would take these vertices
  // for initialised nodes.
  ++workspace.generation;
}

}  // namespace kyxa
