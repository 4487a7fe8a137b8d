/*
 * Thins chains of candidate edges by casting random rays off both faces of an edge and dropping
 * the edge if too few get away on either side. Long lists are cut into index ranges for pool jobs,
 * which share the mesh, rays and settings read-only while each shrinks only the chains of its own
 * range. Other lists run on the calling thread. Both paths go through testChain and remove emptied
 * chains outside it, because a removal moves another chain.
 */
#include "mesh_simplification/chains/boundary_silhouettes.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace kyxa::math {
namespace {

constexpr float kRadians = std::numbers::pi_v<float> / 180.0f;

Random seededGenerator() { return Random(0x4099B181ull, 0x668C3168F5CECull); }

// The settings with their clamps applied.
struct Limits {
  float nearDistance, farDistance, escapeFraction, lengthStep, angleStep, spread, originOffset;
  std::uint64_t minRays, maxRays;

  // Members initialise in declaration order, so nearDistance is already clamped when it becomes
  // the floor of farDistance. The tiny floors on the steps prevent division by zero. The spread is
  // halved and kept as a sine: 60 degrees gives sin 30 = 0.5.
  explicit Limits(const SilhouetteSettings& s)
      : nearDistance(std::max(s.nearDistance, 0.0f)),
        farDistance(std::max(s.farDistance, nearDistance)),
        escapeFraction(std::clamp(s.escapeFraction, 1.1754944e-38f, 1.0f)),
        lengthStep(std::max(s.lengthStep, 0x1p-23f)),
        angleStep(std::clamp(s.angleStepDeg, 0x1p-23f, 180.0f) * kRadians),
        spread(std::sin(std::clamp(s.spreadDeg * 0.5f, 0.0f, 90.0f) * kRadians)),
        originOffset(std::max(s.originOffset, 0.0f)),
        minRays(std::max<std::uint64_t>(s.minRays, 1)),
        maxRays(std::max<std::uint64_t>(s.maxRays, 1)) {}
};

}  // namespace

MeshBoundarySilhouettes::SilhouetteJob::SilhouetteJob(const EditableMesh& mesh, const MeshRayStructure& rays,
                                                      const SilhouetteSettings& settings, EdgeChainList& chains,
                                                      std::uint32_t first, std::uint32_t end)
    : mesh_(mesh), rays_(rays), settings_(settings), chains_(chains), first_(first), end_(end) {
  priority = 1.0f;
}

void MeshBoundarySilhouettes::SilhouetteJob::run() {
  Random generator = seededGenerator();
  for (std::uint32_t i = first_; i < end_; ++i) testChain(mesh_, rays_, settings_, chains_[i], generator);
}

void MeshBoundarySilhouettes::testChain(const EditableMesh& mesh, const MeshRayStructure& rays,
                                        const SilhouetteSettings& settings, EdgeChain& chain, Random& generator) {
  const Limits limits(settings);
  std::uint32_t j = 0;
  while (j < chain.size()) {
    const std::uint32_t e = chain[j];
    // An edge without exactly two triangles stays in the chain untested, as the test needs a face
    // on each side.
    if (mesh.edge(e).triangles.size() != 2) {
      ++j;
      continue;
    }
    float edgeLength;
    Vec4 direction, bisector;
    FacePair faces, tangents;
    mesh.edgeFrame(e, edgeLength, direction, bisector, faces, &tangents);
    const float h = -dot(tangents.n0, tangents.n1);
    // Parallel or opposite tangents leave no usable angle, so the edge is kept untested; this also
    // keeps acos inside its domain.
    if (std::fabs(h) > 0.999999f) {
      ++j;
      continue;
    }
    const float angle = std::acos(h);
    if (angle >= 3.1415923f) {
      ++j;
      continue;
    }
    // One ray per angle step and length step: with the defaults, 90 degrees on an edge of length 1
    // asks for about 18 * 10 = 180 rays.
    const float wanted = std::min(std::max(angle / limits.angleStep * edgeLength / limits.lengthStep,
                                           float(limits.minRays)),
                                  float(limits.maxRays));
    const auto n = std::uint64_t(std::ceil(wanted));
    // Escapes needed on each side. For 180 rays and a fraction of 0.01 the share is 2, so the
    // minimum of 10 applies. If maxRays were below minRays, k would exceed n and no tested edge
    // could pass.
    const std::uint64_t k = std::max(limits.minRays, std::uint64_t(std::ceil(float(n) * limits.escapeFraction)));
    const Vec4 start = mesh.position(mesh.edge(e).a);
    bool exposed = true;
    for (int side = 0; side < 2 && exposed; ++side) {
      const Vec4 normal = side ? faces.n1 : faces.n0, tangent = side ? tangents.n1 : tangents.n0;
      std::uint64_t escapes = 0;
      // Stopping at k escapes saves rays but also makes the number of random draws depend on the
      // geometry, so one edge's result shifts the samples of the next.
      for (std::uint64_t r = 0; r < n && escapes < k; ++r) {
        const float pos = generator.uniform(0, edgeLength);
        const float a = generator.uniform(-limits.spread, limits.spread);
        const float y = generator.uniform(0, angle);
        const float x = std::sqrt(1.0f - a * a);
        const Vec4 origin = start + direction * pos + normal * limits.originOffset;
        const Vec4 ray = unit((normal * std::sin(y) + tangent * std::cos(y)) * x + direction * a);
        // Rays leaning along the tangent stop near the edge: at 60 degrees 0.25 becomes 0.5. From
        // a right angle on, the 0.01 floor gives 25, cut to the far distance of 20.
        const float reach =
            std::min(limits.farDistance, limits.nearDistance / std::max(0.01f, std::cos(y)));
        if (!rays.anyHit(origin, ray, 0.0f, reach)) ++escapes;
      }
      exposed = escapes >= k;
    }
    // After a removal j stays, so that the edge now in that slot is tested too.
    if (exposed)
      ++j;
    else
      chain.removeAt(j);
  }
}

void MeshBoundarySilhouettes::compute(const EditableMesh& mesh, const MeshRayStructure& rays,
                                      const SilhouetteSettings& settings, EdgeChainList& chains) {
  const std::uint64_t threads = settings.threadPool ? settings.threadPool->getThreadCount() : 0;
  if (settings.threadPool && threads > 0 && settings.threadCount != 1 && chains.size() >= 100) {
    const std::uint64_t t = settings.threadCount ? settings.threadCount : threads;
    // Rounded up so that no chain is left over: 250 chains on 8 threads make seven jobs of 32 and
    // one of 26.
    const std::uint32_t chunk = std::uint32_t((chains.size() + t - 1) / t);
    std::vector<std::unique_ptr<SilhouetteJob>> jobs;
    JobGroup group;
    for (std::uint32_t first = 0; first < chains.size(); first += chunk) {
      jobs.push_back(std::make_unique<SilhouetteJob>(mesh, rays, settings, chains, first,
                                                     std::min(first + chunk, chains.size())));
      jobs.back()->group = &group;
      settings.threadPool->addJob(jobs.back().get());
    }
    // The jobs are owned by this function and refer to its arguments, so it must not go on before
    // they finish. Only then may chains be removed, since that would move chains between ranges.
    group.wait();
    std::uint32_t i = 0;
    while (i < chains.size()) {
      if (chains[i].empty())
        chains.remove(i);
      else
        ++i;
    }
    return;
  }
  Random generator = seededGenerator();
  std::uint32_t i = 0;
  while (i < chains.size()) {
    testChain(mesh, rays, settings, chains[i], generator);
    if (chains[i].empty())
      chains.remove(i);
    else
      ++i;
  }
}

}  // namespace kyxa::math
