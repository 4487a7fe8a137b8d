#pragma once

#include <cstdint>

#include "mesh_simplification/chains/edge_chain_list.h"
#include "mesh_simplification/chains/mesh_ray_structure.h"
#include "platform/random.h"
#include "platform/thread_pool.h"

namespace kyxa::math {

struct SilhouetteSettings {
  float nearDistance = 0.25f;
  float farDistance = 20.0f;
  float escapeFraction = 0.01f;
  float lengthStep = 0.1f;
  float angleStepDeg = 5.0f;
  float spreadDeg = 60.0f;
  float originOffset = 1e-6f;
  std::uint64_t minRays = 10;
  std::uint64_t maxRays = 1000;
  ThreadPool* threadPool = nullptr;
  std::uint64_t threadCount = 0;
};

// Keeps in every chain only the edges that stand out of the geometry: both faces
// of an edge must see enough random rays escape. Chains left empty are removed
// (the list's last chain moves into their place). Results depend on the split
// into jobs, as each job starts from the same seed.
class MeshBoundarySilhouettes {
 public:
  static void compute(const EditableMesh& mesh, const MeshRayStructure& rays, const SilhouetteSettings& settings,
                      EdgeChainList& chains);
  static void testChain(const EditableMesh& mesh, const MeshRayStructure& rays, const SilhouetteSettings& settings,
                        EdgeChain& chain, Random& generator);

  class SilhouetteJob final : public ThreadPool::Job {
   public:
    SilhouetteJob(const EditableMesh& mesh, const MeshRayStructure& rays, const SilhouetteSettings& settings,
                  EdgeChainList& chains, std::uint32_t first, std::uint32_t end);
    void run() override;

   private:
    const EditableMesh& mesh_;
    const MeshRayStructure& rays_;
    const SilhouetteSettings& settings_;
    EdgeChainList& chains_;
    std::uint32_t first_, end_;
  };
};

}  // namespace kyxa::math
