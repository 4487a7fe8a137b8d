#include "mesh_simplification/edge_collapser.h"

#include <algorithm>
#include <cmath>

#include "mesh_simplification/quadric_math.h"

namespace kyxa::math {
namespace {

constexpr float kDegrees = 0.017453292f;

}  // namespace

std::uint32_t EdgeCollapser::computeQuadrics(const Parameters& parameters, std::uint64_t passIndex,
                                             const EditableMesh& mesh) {
  quadrics_.zero();
  const bool planes = passIndex == 0 || parameters.recomputePlanes;
  std::uint32_t live = 0;
  for (std::uint32_t t = 0; t < mesh.triangleCount(); ++t) {
    const EditableMesh::Triangle& tri = mesh.triangle(t);
    if (!tri.live()) continue;
    ++live;
    if (planes) {
      normals_[t] = unit(mesh.triangleNormal(t));
      offsets_[t] = -dot(normals_[t], mesh.position(tri.i[0]));
    }
    const Quadric q = planeQuadric(normals_[t], offsets_[t]);
    for (std::uint32_t v : tri.i) addQuadric(quadrics_[v], q);
  }
  return live;
}

Vec4 EdgeCollapser::edgeTarget(const EditableMesh& mesh, std::uint32_t edge, float& cost) const {
  const EditableMesh::Edge& e = mesh.edge(edge);
  return computeTarget(sumQuadrics(quadrics_[e.a], quadrics_[e.b]), mesh, edge, cost);
}

float EdgeCollapser::edgeCost(const EditableMesh& mesh, std::uint32_t edge) const {
  float cost;
  edgeTarget(mesh, edge, cost);
  return cost;
}

bool EdgeCollapser::queueEdge(const EditableMesh& mesh, std::uint32_t edge, Queue& queue) {
  if (queue.push(edge, edgeCost(mesh, edge))) return true;
  failed_ = true;
  return false;
}

std::uint32_t EdgeCollapser::collapseLoop(const Parameters& parameters, std::uint64_t passIndex,
                                          std::uint32_t liveTriangles, std::uint32_t& collapses, EditableMesh& mesh,
                                          Queue& queue) {
  const std::uint32_t stop =
      passIndex + 1 < parameters.passCount
          ? std::uint32_t(float(queue.size()) * std::clamp(parameters.passKeepFraction, 0.0f, 1.0f))
          : 0;
  if (queue.size() <= stop) return queue.size();
  const float limit = parameters.maxError * parameters.maxError;
  const float cosLimit = std::cos(std::clamp(parameters.maxNormalDeviationDeg, 0.0f, 89.9f) * kDegrees);
  const float cosSliver = std::cos((180.0f - parameters.flipAngleDeg) * kDegrees);
  const float planeTolerance = parameters.flipErrorFraction * parameters.maxError;
  IndexList survivors;
  // The top of the queue is most often the next edge to leave it: its data loads in
  // stages while the current edge is checked and collapsed (its record, then its
  // ends' vertex records and positions and its triangles' normals, then the ends'
  // edges and quadrics), each stage reading what the one before brought in.
  auto nextEdge = [&]() -> const EditableMesh::Edge* {
    if (queue.size() == 0) return nullptr;
    const EditableMesh::Edge& next = mesh.edge(queue.top().index);
    return next.live() ? &next : nullptr;
  };
  // The next top is most often one of the root's children: their records load
  // while the pop sifts, and the new root's children's after it.
  auto prefetchRootChildren = [&] {
    for (std::uint32_t k = 1; k < 3 && k < queue.size(); ++k) __builtin_prefetch(&mesh.edge(queue.heap()[k].index));
  };
  auto pop = [&] {
    prefetchRootChildren();
    const QueueEntry top = queue.pop();
    prefetchRootChildren();
    return top;
  };
  // Pops the dead entries at the top, as the loop below would, so that the next
  // live edge is the one whose data loads; false when the loop would end.
  auto popDeadTops = [&] {
    while (queue.size() > stop && !mesh.edge(queue.top().index).live()) {
      if (pop().cost > limit && liveTriangles <= parameters.targetTriangleCount) return false;
    }
    return true;
  };
  while (queue.size() > stop) {
    const QueueEntry top = pop();
    if (top.cost > limit && liveTriangles <= parameters.targetTriangleCount) return 0;
    const std::uint32_t edge = top.index;
    if (!mesh.edge(edge).live()) continue;
    float cost;
    const Vec4 target = edgeTarget(mesh, edge, cost);
    if (!mesh.canCollapseEdge(edge, target, normals_.data(), cosLimit, parameters.keepMaterialBorders)) continue;
    const std::uint32_t v0 = mesh.edge(edge).a, v1 = mesh.edge(edge).b;
    // A dead top leaves first, and the cheaper of its children most often comes up.
    const EditableMesh::Edge* next = nextEdge();
    if (!next && queue.size() >= 3) {
      const QueueEntry* heap = queue.heap();
      const EditableMesh::Edge& child = mesh.edge(heap[heap[2].cost <= heap[1].cost ? 2 : 1].index);
      if (child.live()) next = &child;
    }
    if (next) {
      for (std::uint32_t v : {next->a, next->b}) mesh.prefetchVertex(v);
      for (std::uint32_t t : next->triangles) __builtin_prefetch(&normals_[t]);
    }
    std::uint32_t removed = 0;
    mesh.collapseEdge(edge, target, survivors, removed);
    liveTriangles -= std::min(removed, liveTriangles);
    ++collapses;
    if (parameters.flipEdges) {
      for (std::uint32_t k = 0; k < mesh.vertex(v1).edges.size(); ++k)
        flipIfBetter(mesh, mesh.vertex(v1).edges[k], cosSliver, planeTolerance);
    }
    // The far ends' quadrics and the edges' heap positions are loaded side by side
    // before the costs and repairs read them one by one; each repair starts the
    // loads of the next one's heap entries.
    for (std::uint32_t g : mesh.vertex(v1).edges) {
      if (mesh.edge(g).live()) __builtin_prefetch(&quadrics_[mesh.edge(g).other(v1)]);
      __builtin_prefetch(&positions_[g]);
    }
    addQuadric(quadrics_[v1], quadrics_[v0]);
    const IndexList& spokes = mesh.vertex(v1).edges;
    if (spokes.size() > 0) queue.prefetchEntry(spokes[0]);
    for (std::uint32_t k = 0; k < spokes.size(); ++k) {
      const std::uint32_t g = spokes[k];
      if (k + 1 < spokes.size()) queue.prefetchEntry(spokes[k + 1]);
      if (!queue.update(g, edgeCost(mesh, g))) {
        failed_ = true;
        return queue.size();
      }
    }
    if (!popDeadTops()) return 0;
    if (const EditableMesh::Edge* next = nextEdge()) {
      for (std::uint32_t v : {next->a, next->b}) {
        __builtin_prefetch(&quadrics_[v]);
        for (std::uint32_t g : mesh.vertex(v).edges) __builtin_prefetch(&mesh.edge(g));
      }
    }
  }
  return queue.size();
}

bool EdgeCollapser::runSerialPass(const Parameters& parameters, std::uint64_t passIndex, std::uint32_t& edgeCount,
                                  EditableMesh& mesh) {
  const std::uint32_t live = computeQuadrics(parameters, passIndex, mesh);
  queue_.clear();
  positions_.fill(-1);
  for (std::uint32_t e = 0; e < mesh.edgeCount(); ++e) {
    if (mesh.edge(e).live() && mesh.edge(e).triangles.size() == 2 && !queueEdge(mesh, e, queue_)) return false;
  }
  const std::uint32_t candidates = queue_.size();
  std::uint32_t collapses = 0;
  const std::uint32_t left = collapseLoop(parameters, passIndex, live, collapses, mesh, queue_);
  const bool again =
      left != edgeCount &&
      collapses > std::uint32_t(std::clamp(parameters.minPassGain, 0.0f, 1.0f) * float(candidates));
  edgeCount = left;
  return again;
}

bool EdgeCollapser::collapse(const Parameters& parameters, EditableMesh& mesh) {
  failed_ = mesh.failed();
  if (failed_) return false;
  if (!quadrics_.resize(mesh.vertexCount()) || !normals_.resize(mesh.triangleCount()) ||
      !offsets_.resize(mesh.triangleCount()) || !positions_.resize(mesh.edgeCount()))
    return false;
  queue_.positions = positions_.data();
  if (!parameters.threadPool) {
    queue_.clear();
    if (!queue_.reserve(mesh.edgeCount())) return false;
  }
  std::uint32_t edgeCount = mesh.edgeCount();
  for (std::uint64_t pass = 0; pass < parameters.passCount && !failed_; ++pass) {
    const bool parallel = parameters.threadPool && edgeCount > parameters.edgesPerJob;
    const bool again = parallel ? runParallelPass(parameters, pass, edgeCount, mesh)
                                : runSerialPass(parameters, pass, edgeCount, mesh);
    if (!again) break;
    if (parameters.flipEdges) {
      const float cosSliver = std::cos((180.0f - parameters.flipAngleDeg) * kDegrees);
      for (std::uint32_t e = 0; e < mesh.edgeCount(); ++e)
        flipIfBetter(mesh, e, cosSliver, parameters.flipErrorFraction * parameters.maxError);
    }
  }
  return !failed_ && !mesh.failed();
}

void EdgeCollapser::flipIfBetter(EditableMesh& mesh, std::uint32_t edge, float cosSliver, float planeTolerance) {
  const EditableMesh::Edge& e = mesh.edge(edge);
  if (!e.live() || e.triangles.size() != 2) return;
  const EditableMesh::Triangle& t0 = mesh.triangle(e.triangles[0]);
  const EditableMesh::Triangle& t1 = mesh.triangle(e.triangles[1]);
  if (!t0.live() || !t1.live()) return;
  std::uint32_t c[2] = {EditableMesh::kRemoved, EditableMesh::kRemoved};
  for (int k = 0; k < 2; ++k) {
    for (std::uint32_t corner : (k == 0 ? t0 : t1).i)
      if (corner != e.a && corner != e.b) c[k] = corner;
  }
  if (c[0] == EditableMesh::kRemoved || c[1] == EditableMesh::kRemoved || c[0] == c[1]) return;
  const Vec4 pa = mesh.position(e.a), pb = mesh.position(e.b);
  Vec4 l[2], h[2];
  float cosine[2];
  for (int k = 0; k < 2; ++k) {
    const Vec4 pc = mesh.position(c[k]);
    l[k] = unit(pa - pc);
    h[k] = unit(pb - pc);
    cosine[k] = dot(l[k], h[k]);
  }
  for (int j = 0; j < 2; ++j) {
    if (!(cosine[j] < cosSliver)) continue;
    const int k = 1 - j;
    const Vec4 g = unit(cross(l[k], h[k]));
    const Vec4 pj = mesh.position(c[j]);
    if (!(std::fabs(dot(g, pj) - dot(g, pa)) <= planeTolerance)) continue;
    const float before = std::min(length(cross(l[j], h[j])), length(cross(l[k], h[k])));
    // The flipped triangles (c0, c1, a) and (c0, c1, b) have their old endpoints as corners.
    auto sineAt = [&](Vec4 corner) {
      return length(cross(unit(mesh.position(c[0]) - corner), unit(mesh.position(c[1]) - corner)));
    };
    const float after = std::min(sineAt(pa), sineAt(pb));
    if (after > before) {
      mesh.flipEdge(edge, c[0], c[1]);
      return;
    }
  }
}

}  // namespace kyxa::math
