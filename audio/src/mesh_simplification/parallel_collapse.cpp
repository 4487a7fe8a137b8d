/*
 * Runs one edge-collapse pass over a mesh on a thread pool. runParallelPass lays a grid over the
 * used vertex bounds, gives each job the edges that lie inside one cell, and takes the triangles
 * along cell-crossing edges out of the mesh while the jobs run. Once they have finished, it puts
 * those triangles back and collapses their edges serially through queue_. The jobs, vertex cells,
 * positions and deferred triangles are members reused from pass to pass, so a collapser can run
 * one pass at a time.
 */
#include <algorithm>
#include <cmath>
#include <new>

#include "mesh_simplification/edge_collapser.h"

namespace kyxa::math {

class EdgeCollapser::CollapseJob final : public ThreadPool::Job {
 public:
  void run() override { collapser->runJob(*parameters, *this, *mesh); }

  const Parameters* parameters = nullptr;
  EditableMesh* mesh = nullptr;
  EdgeCollapser* collapser = nullptr;
  std::vector<std::uint32_t> edges;
  Queue queue;
  std::uint64_t passIndex = 0;
  std::uint32_t collapses = 0;
};

EdgeCollapser::EdgeCollapser() = default;
EdgeCollapser::~EdgeCollapser() = default;

// Runs on a pool thread while other jobs work on the same mesh and the same positions_ array. An
// edge with a triangle that runParallelPass has taken out is skipped here and left to the serial
// border pass. A false from queueEdge ends the job before it collapses anything.
void EdgeCollapser::runJob(const Parameters& parameters, CollapseJob& job, EditableMesh& mesh) {
  job.queue.clear();
  job.queue.positions = positions_.data();
  for (std::uint32_t e : job.edges) {
    const EditableMesh::Edge& edge = mesh.edge(e);
    if (!edge.live()) continue;
    bool whole = true;
    for (std::uint32_t t : edge.triangles) whole = whole && mesh.triangle(t).live();
    if (whole && !queueEdge(mesh, e, job.queue)) return;
  }
  collapseLoop(parameters, job.passIndex, 0, job.collapses, mesh, job.queue);
}

namespace {

// Cells per axis for a box of the given extent: cube-shaped cells from the box
// volume, or from the area or length of a flat or straight box, refined until
// there are at least `wanted` cells. Flat axes keep one cell.
void gridFor(const float extent[3], std::uint64_t wanted, std::uint32_t cells[3]) {
  float product = 1;
  int dimensions = 0;
  for (int a = 0; a < 3; ++a) {
    if (extent[a] > 0) {
      product *= extent[a];
      ++dimensions;
    }
  }
  const float h = dimensions ? std::pow(product, 1.0f / float(dimensions)) : 0.0f;
  const float s = h != 0 ? 1.0f / h : 1.0f;
  double n = 1;
  for (int a = 0; a < 3; ++a) {
    cells[a] = std::uint32_t(std::clamp(std::ceil(double(extent[a]) * s), 1.0, 4294967295.0));
    n *= cells[a];
  }
  // Extents 8, 2 and 0 give h = 4 and cells 2, 1, 1, so n = 2; with wanted = 8 the factor c is the
  // square root of 4, and the cells become 4, 2, 1.
  if (n < double(wanted) && dimensions > 0) {
    const float c = std::pow(float(double(wanted) / n), 1.0f / float(dimensions));
    n = 1;
    for (int a = 0; a < 3; ++a) {
      if (extent[a] > 0) cells[a] = std::uint32_t(std::clamp(std::ceil(double(cells[a]) * c), 1.0, 4294967295.0));
      n *= cells[a];
    }
  }
}

}  // namespace

bool EdgeCollapser::runParallelPass(const Parameters& parameters, std::uint64_t passIndex, std::uint32_t& edgeCount,
                                    EditableMesh& mesh) {
  const Box4 box = mesh.usedVertexBounds();
  const float extent[3] = {box.maximum.x - box.minimum.x, box.maximum.y - box.minimum.y,
                           box.maximum.z - box.minimum.z};
  ThreadPool& pool = *parameters.threadPool;
  const std::uint64_t wanted = std::max<std::uint64_t>(pool.getThreadCount(), edgeCount / parameters.edgesPerJob);
  gridFor(extent, wanted, grid_);
  const double cells = double(grid_[0]) * grid_[1] * grid_[2];
  // A grid with more cells than edges (a needle-shaped mesh) gains nothing over a serial pass.
  if (!(extent[0] >= 0) || cells > double(edgeCount)) return runSerialPass(parameters, passIndex, edgeCount, mesh);
  // The test above bounds cells by the 32-bit edgeCount, so this narrowing fits; the product is
  // formed in double because three 32-bit factors can overflow an integer.
  const auto n = std::uint32_t(cells);
  computeQuadrics(parameters, passIndex, mesh);
  positions_.fill(-1);
  try {
    while (jobs_.size() < n) jobs_.push_back(std::make_unique<CollapseJob>());
    // Drops jobs left from a pass with a finer grid, so that job indices and cell indices match
    // one to one.
    jobs_.resize(n);
    for (auto& job : jobs_) job->edges.reserve(edgeCount / n);
  } catch (const std::bad_alloc&) {
    failed_ = true;
    return false;
  }
  const float scale[3] = {extent[0] > 0 ? float(grid_[0]) / extent[0] : 0.0f,
                          extent[1] > 0 ? float(grid_[1]) / extent[1] : 0.0f,
                          extent[2] > 0 ? float(grid_[2]) / extent[2] : 0.0f};
  auto cellOf = [&](Vec4 p) {
    const float offset[3] = {p.x - box.minimum.x, p.y - box.minimum.y, p.z - box.minimum.z};
    std::uint32_t index = 0;
    for (int a = 0; a < 3; ++a) {
      // A vertex on the maximum face lands one cell too far: with extent 10 and 4 cells, offset 10
      // gives 4 and is clamped to 3. Flat axes have scale 0 and stay in cell 0.
      const float cell = std::clamp(std::floor(offset[a] * scale[a]), 0.0f, float(grid_[a] - 1));
      index = index * grid_[a] + std::uint32_t(cell);
    }
    return index;
  };
  // Each vertex's cell is found once, then the edges compare their ends' cells.
  if (!vertexCells_.resize(mesh.vertexCount())) {
    failed_ = true;
    return false;
  }
  for (std::uint32_t v = 0; v < mesh.vertexCount(); ++v)
    vertexCells_[v] = isRemovedPosition(mesh.position(v)) ? 0 : cellOf(mesh.position(v));
  try {
    deferred_.clear();
    for (std::uint32_t e = 0; e < mesh.edgeCount(); ++e) {
      const EditableMesh::Edge& edge = mesh.edge(e);
      if (!edge.live() || edge.triangles.size() != 2) continue;
      const std::uint32_t cell = vertexCells_[edge.a];
      if (cell == vertexCells_[edge.b]) {
        jobs_[cell]->edges.push_back(e);
        continue;
      }
      for (std::uint32_t t : edge.triangles) {
        EditableMesh::Triangle& tri = mesh.triangle(t);
        // A triangle with two crossing edges comes up twice; this test keeps it from being
        // recorded again after its removal.
        if (!tri.live()) continue;
        // Recorded before it is removed: if push_back throws, this triangle is still in the mesh,
        // and the ones already taken out can be restored from deferred_.
        deferred_.push_back({{tri.i[0], tri.i[1], tri.i[2]}, t});
        tri.remove();
      }
    }
  } catch (const std::bad_alloc&) {
    failed_ = true;
  }
  std::uint64_t submitted = 0;
  JobGroup group;
  // After a failed allocation no job starts, but control still goes on to put the deferred
  // triangles back.
  if (!failed_) {
    for (auto& job : jobs_) {
      if (job->edges.empty()) continue;
      job->group = &group;
      job->priority = 1.0f;
      job->parameters = &parameters;
      job->mesh = &mesh;
      job->collapser = this;
      job->passIndex = passIndex;
      job->collapses = 0;
      submitted += job->edges.size();
      pool.addJob(job.get());
    }
    // The jobs hold pointers to the local group and to the caller's parameters, and they rely on
    // the deferred triangles being absent, so nothing below may run before they end.
    group.wait();
  }
  for (const Deferred& d : deferred_) {
    EditableMesh::Triangle& tri = mesh.triangle(d.triangle);
    for (int k = 0; k < 3; ++k) tri.i[k] = d.v[k];
  }
  // Edges left in the jobs' queues leave them, so that the border pass never
  // repairs an edge at a position in another queue.
  std::uint64_t remaining = 0, collapses = 0;
  for (auto& job : jobs_) {
    remaining += job->queue.size();
    collapses += job->collapses;
    job->queue.release();
    job->edges.clear();
    job->collapses = 0;
  }
  queue_.clear();
  for (const Deferred& d : deferred_) {
    for (int k = 0; k < 3 && !failed_; ++k) {
      std::uint32_t e;
      // An edge of two deferred triangles is queued once: a second entry would keep a
      // stale cost when the first is repaired.
      if (mesh.findEdge(d.v[k], d.v[(k + 1) % 3], e) && !queue_.holds(e)) queueEdge(mesh, e, queue_);
    }
  }
  deferred_.clear();
  if (failed_) return false;
  std::uint32_t borderCollapses = 0;
  remaining += collapseLoop(parameters, passIndex, 0, borderCollapses, mesh, queue_);
  collapses += borderCollapses;
  const bool unchanged = remaining == edgeCount;
  edgeCount = std::uint32_t(remaining);
  if (unchanged) return false;
  // With submitted = 1000 and minPassGain = 0.25, the pass must make at least 251 collapses to
  // return true. Border collapses count towards them, although submitted holds only the edges
  // given to jobs.
  return std::uint64_t(float(submitted) * std::clamp(parameters.minPassGain, 0.0f, 1.0f)) < collapses;
}

}  // namespace kyxa::math
