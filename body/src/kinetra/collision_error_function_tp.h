#pragma once

#include "kinetra/collision_error_function.h"
#include "kinetra/thread_pool.h"

#include <memory>

namespace kinetra {

// The collision term on a thread pool of its own: the pairs are cut into numThreads
// ranges; the pool takes all but the last, which the calling thread computes.
template <typename T>
class CollisionErrorFunctionTPT : public CollisionErrorFunctionT<T> {
 public:
  using Base = CollisionErrorFunctionT<T>;
  using typename Base::MatrixRef;
  using typename Base::VectorRef;
  using typename Base::MatrixX;
  using typename Base::VectorX;

  CollisionErrorFunctionTPT(const Character& character, uint64_t numThreads);
  ~CollisionErrorFunctionTPT() override;

  double getGradient(const VectorX& parameters, const SkeletonState& state, VectorRef gradient) override;
  double getJacobian(const VectorX& parameters, const SkeletonState& state, MatrixRef jacobian, VectorRef residual,
                     int& usedRows) override;

 private:
  struct Range {
    size_t begin;
    size_t end;
  };
  // Computes range k of the split with compute(range, k) and adds up the range errors.
  template <typename Compute>
  double splitRanges(Compute&& compute);

  uint64_t numThreads;
  std::unique_ptr<ThreadPool> threadPool;
};

extern template class CollisionErrorFunctionTPT<float>;
using CollisionErrorFunctionTP = CollisionErrorFunctionTPT<float>;

}  // namespace kinetra
