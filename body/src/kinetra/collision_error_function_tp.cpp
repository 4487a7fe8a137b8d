/*
 * Runs the gradient and Jacobian of the collision term on a private thread pool, while the plain
 * error stays with the base class. Both methods pose the capsules first, then hand a per-range
 * function to splitRanges, which returns the summed error once all ranges are done. Ranges share
 * only the read-only poses, the per-pair flags and, for the Jacobian, an atomic row counter.
 */
#include "kinetra/collision_error_function_tp.h"

#include <gsl/narrow>

#include <cmath>
#include <future>

namespace kinetra {

template <typename T>
CollisionErrorFunctionTPT<T>::CollisionErrorFunctionTPT(const Character& character, uint64_t numThreads_)
    : Base(character, 4294967295u), numThreads(numThreads_) {
  // Zero would divide by zero in splitRanges and wrap numThreads - 1. With one thread no pool is
  // made, and splitRanges returns before it would need one.
  XRLOG_CHECK(numThreads > 0, "");
  if (numThreads > 1) threadPool = std::make_unique<ThreadPool>(static_cast<size_t>(numThreads - 1));
}

template <typename T>
CollisionErrorFunctionTPT<T>::~CollisionErrorFunctionTPT() {
  threadPool.reset();
}

template <typename T>
template <typename Compute>
double CollisionErrorFunctionTPT<T>::splitRanges(Compute&& compute) {
  const size_t pairs = this->collisionPairs.size();
  if (numThreads == 1) return compute(Range{0, pairs}, 0);
  const size_t chunk = pairs / numThreads;
  // The last range also takes the remainder: 10 pairs on 4 threads give 2, 2, 2 and 4. With 3
  // pairs on 4 threads chunk is 0, and the caller computes all three.
  const size_t last = chunk + pairs % numThreads;
  std::vector<std::future<float>> futures;
  futures.reserve(numThreads - 1);
  for (size_t k = 0; k + 1 < numThreads; ++k)
    futures.push_back(threadPool->submit(
        [&compute, k, chunk] { return static_cast<float>(compute(Range{k * chunk, k * chunk + chunk}, k)); }));
  double error = compute(Range{pairs - last, pairs}, numThreads - 1);
  // The tasks hold compute by reference, so they must be waited for before this returns.
  for (std::future<float>& future : futures) error += static_cast<double>(future.get());
  return error;
}

template <typename T>
double CollisionErrorFunctionTPT<T>::getGradient(const VectorX&, const SkeletonState& state, VectorRef gradient) {
  if (!this->beginEvaluation(state)) return 0.0;
  // One column per range lets the threads add up gradients without locks; the row sums below merge
  // them.
  MatrixX partial = MatrixX::Zero(this->parameterTransform.transform.cols(), static_cast<Eigen::Index>(numThreads));
  const double error = splitRanges([&](Range range, size_t k) {
    double e = 0.0;
    for (size_t p = range.begin; p < range.end; ++p)
      this->addPairGradient(p, state, partial.col(static_cast<Eigen::Index>(k)), e);
    return e;
  });
  gradient += partial.rowwise().sum();
  this->checkJointParameters(state);
  return error;
}

template <typename T>
double CollisionErrorFunctionTPT<T>::getJacobian(const VectorX&, const SkeletonState& state, MatrixRef jacobian,
                                                 VectorRef residual, int& usedRows) {
  // Unlike the base class, this accepts buffers with more rows than pairs.
  XRLOG_CHECK_AS(jacobian.rows() >= gsl::narrow<Eigen::Index>(this->collisionPairs.size()),
                 "jacobian.rows() >= gsl::narrow<Eigen::Index>(this->collisionPairs.size())",
                 "Jacobian rows mismatch: Actual {}, Expected {}", jacobian.rows(), this->collisionPairs.size());
  XRLOG_CHECK_AS(residual.rows() >= gsl::narrow<Eigen::Index>(this->collisionPairs.size()),
                 "residual.rows() >= gsl::narrow<Eigen::Index>(this->collisionPairs.size())",
                 "Residual rows mismatch: Actual {}, Expected {}", residual.rows(), this->collisionPairs.size());
  if (!this->beginEvaluation(state)) return 0.0;
  // Must stay equal to the factor in the base class, or this error would no longer match getError.
  const float w = this->weight * 0.005f;
  const float sw = std::sqrt(w);
  std::atomic<int> rows{0};
  const double error = splitRanges([&](Range range, size_t) {
    double e = 0.0;
    for (size_t p = range.begin; p < range.end; ++p)
      this->addPairJacobianRow(p, state, jacobian, residual, rows, e, w, sw);
    return e;
  });
  this->checkJointParameters(state);
  usedRows = rows.load();
  return error;
}

template class CollisionErrorFunctionTPT<float>;

}  // namespace kinetra
