/*
 * Scores how deeply capsules on a skeleton overlap and gives that score's gradient and Jacobian
 * rows to a solver. Construction picks the pairs worth testing from the rest pose; an evaluation
 * then poses the capsules, clears the contact flags and visits those pairs. Gradient and Jacobian
 * share one path: find the contact, walk both joint chains up to the common ancestor, and spread
 * each joint derivative over the model parameters. Poses and flags are members, so one object must
 * not run two evaluations at once.
 */
#include "kinetra/collision_error_function.h"

#include <gsl/narrow>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <cmath>

namespace kinetra {
namespace {

// addPairGradient holds this factor doubled and negated as the literal -0.01, so the two must
// change together.
constexpr float kCollisionFactor = 0.005f;
constexpr float kMinimumDistance = 1e-8f;

// A stored -1 becomes kInvalidIndex, so a chain walk that gets it as its stop runs up to the root.
size_t ancestorIndex(int32_t stored) { return stored < 0 ? kInvalidIndex : static_cast<size_t>(stored); }

// Runs body(begin, end, state) over contiguous blocks of [0, count), one state per block,
// on at most threadLimit threads; everything on the caller when there is nothing to share.
template <typename State, typename Body>
std::vector<State> parallelBlocks(size_t count, uint32_t threadLimit, const State& initial, Body&& body) {
  const size_t concurrency = static_cast<size_t>(std::max(1, tbb::this_task_arena::max_concurrency()));
  // A count or limit of zero still gives one block, so the caller gets a state back.
  const size_t blocks = std::max<size_t>(1, std::min({count, static_cast<size_t>(threadLimit), concurrency}));
  std::vector<State> states(blocks, initial);
  if (blocks == 1) {
    body(0, count, states[0]);
    return states;
  }
  const size_t chunk = count / blocks;
  const size_t remainder = count % blocks;
  // The first remainder blocks take one extra item: 10 items in 4 blocks start at 0, 3, 6 and 8,
  // and begin(4) is 10, the end.
  auto begin = [&](size_t b) { return b * chunk + std::min(b, remainder); };
  tbb::task_arena arena(static_cast<int>(blocks));
  arena.execute([&] {
    tbb::parallel_for(
        tbb::blocked_range<size_t>(0, blocks, 1),
        [&](const tbb::blocked_range<size_t>& range) {
          // A state belongs to a block, not to a thread, so no two tasks write the same one and no
          // lock is needed.
          for (size_t b = range.begin(); b != range.end(); ++b) body(begin(b), begin(b + 1), states[b]);
        },
        tbb::static_partitioner());
  });
  return states;
}

}  // namespace

// The skeleton and transform are kept by reference and must outlive this object; the capsules are
// copied.
template <typename T>
CollisionErrorFunctionT<T>::CollisionErrorFunctionT(const Skeleton& skeleton, const ParameterTransform& transform,
                                                    const CollisionCapsuleList& capsules_, uint64_t maxThreads)
    : Base(skeleton, transform), capsules(capsules_), maxParallelThreads(maxThreads) {
  selectCollisionPairs();
}

template <typename T>
CollisionErrorFunctionT<T>::CollisionErrorFunctionT(const Character& character, uint64_t maxThreads)
    : CollisionErrorFunctionT(character.skeleton, character.parameterTransform,
                              character.collision ? *character.collision : CollisionCapsuleList{}, maxThreads) {}

template <typename T>
void CollisionErrorFunctionT<T>::selectCollisionPairs() {
  collisionPairs.clear();
  const SkeletonState rest(this->parameterTransform.restJointParameters(), this->skeleton);
  posedCapsules.update(rest, capsules);
  auto parentOf = [this](size_t joint) { return this->skeleton.joints[joint].parent; };
  for (size_t i = 0; i < capsules.size(); ++i)
    for (size_t j = i + 1; j < capsules.size(); ++j) {
      // Capsules that already touch at rest would push the rest pose apart, so they are not
      // paired.
      if (capsuleOverlap(posedCapsules, i, j).inContact()) continue;
      size_t x = capsules[i].parent;
      size_t y = capsules[j].parent;
      size_t steps = 0;
      // Chains of different roots meet above the roots, at kInvalidIndex.
      while (x != y) {
        // The larger index steps up first, which relies on parents having smaller indices than
        // their children. For joints 3 and 5 under joint 2, 5 goes to 2, then 3 goes to 2: two
        // steps, ancestor 2.
        if (x == kInvalidIndex)
          y = parentOf(y);
        else if (y == kInvalidIndex || x > y)
          x = parentOf(x);
        else
          y = parentOf(y);
        ++steps;
      }
      // Zero steps means the same joint and one step means parent and child; both are left out,
      // while siblings, at two steps, are kept.
      if (steps > 1)
        collisionPairs.push_back({static_cast<int32_t>(i), static_cast<int32_t>(j),
                                  x == kInvalidIndex ? -1 : static_cast<int32_t>(x)});
    }
  pairActive.assign(collisionPairs.size(), 0);
}

template <typename T>
bool CollisionErrorFunctionT<T>::beginEvaluation(const SkeletonState& state) {
  if (state.jointState.empty()) return false;
  posedCapsules.update(state, capsules);
  std::fill(pairActive.begin(), pairActive.end(), 0);
  return true;
}

template <typename T>
void CollisionErrorFunctionT<T>::checkJointParameters(const SkeletonState& state) const {
  XRLOG_CHECK_AS(
      state.jointParameters.size() == gsl::narrow<Eigen::Index>(this->skeleton.joints.size() * kParametersPerJoint),
      "state.jointParameters.size() == gsl::narrow<Eigen::Index>(this->skeleton.joints.size() * kParametersPerJoint)",
      "");
}

template <typename T>
double CollisionErrorFunctionT<T>::getError(const VectorX&, const SkeletonState& state) {
  if (state.jointState.empty()) return 0.0;
  checkJointParameters(state);
  beginEvaluation(state);
  double error = 0.0;
  for (size_t p = 0; p < collisionPairs.size(); ++p) {
    const CapsuleOverlap overlap =
        capsuleOverlap(posedCapsules, static_cast<size_t>(collisionPairs[p].first), static_cast<size_t>(collisionPairs[p].second));
    if (!overlap.inContact()) continue;
    pairActive[p] = 1;
    // Nothing here divides by the distance, so even crossing axes count. An overlap of 0.2 at
    // weight 1 adds 0.04 x 0.005 = 0.0002.
    error += overlap.overlap * overlap.overlap * kCollisionFactor * this->weight;
  }
  return error;
}

template <typename T>
std::optional<typename CollisionErrorFunctionT<T>::Contact> CollisionErrorFunctionT<T>::pairContact(size_t p) {
  const auto a = static_cast<size_t>(collisionPairs[p].first);
  const auto b = static_cast<size_t>(collisionPairs[p].second);
  const CapsuleOverlap overlap = capsuleOverlap(posedCapsules, a, b);
  if (!overlap.inContact() || overlap.distance < kMinimumDistance) return std::nullopt;
  // Flags are whole bytes, so threads working on different pairs write separate memory; the packed
  // bits of a vector<bool> would race.
  pairActive[p] = 1;
  Contact contact;
  contact.overlap = overlap.overlap;
  contact.distance = overlap.distance;
  contact.pointA = posedCapsules.segmentStart[a] + overlap.t * posedCapsules.segmentAxis[a];
  contact.pointB = posedCapsules.segmentStart[b] + overlap.s * posedCapsules.segmentAxis[b];
  return contact;
}

// Moving pointA along diff widens the gap and moving pointB the same way narrows it, hence the
// opposite factors. Translations and rotations at or above the ancestor move both points together
// and keep their distance, so the walk can stop there.
template <typename T>
template <typename Add>
void CollisionErrorFunctionT<T>::forEachPairDerivative(size_t p, const Contact& contact, const SkeletonState& state,
                                                       float factor, Add&& add) const {
  const Vector3f diff = contact.pointA - contact.pointB;
  const size_t ancestor = ancestorIndex(collisionPairs[p].commonAncestor);
  auto chain = [&](int32_t capsule, const Vector3f& point, float f) {
    this->forEachChainDerivative(state, capsules[static_cast<size_t>(capsule)].parent, ancestor, point,
                                 [&](const ChainDerivative& d) { this->distribute(d.row, diff.dot(d.value) * f, add); });
  };
  chain(collisionPairs[p].first, contact.pointA, factor);
  chain(collisionPairs[p].second, contact.pointB, -factor);
}

template <typename T>
void CollisionErrorFunctionT<T>::addPairGradient(size_t p, const SkeletonState& state, VectorRef g, double& error) {
  const std::optional<Contact> contact = pairContact(p);
  if (!contact) return;
  error += contact->overlap * contact->overlap * kCollisionFactor * this->weight;
  // The overlap shrinks as the distance grows, and the distance changes by diff . d / distance.
  // With overlap 0.2, distance 0.1 and weight 1 the factor is -0.02; moving pointA one unit along
  // diff's direction makes diff . d 0.1 and the slope -0.002.
  const float f = (contact->overlap / contact->distance) * (this->weight * -0.01f);
  forEachPairDerivative(p, *contact, state, f, [&](Eigen::Index col, T value) { g[col] += value; });
}

template <typename T>
void CollisionErrorFunctionT<T>::addPairJacobianRow(size_t p, const SkeletonState& state, MatrixRef jacobian,
                                                    VectorRef residual, std::atomic<int>& rowCounter, double& error,
                                                    float w, float sw) {
  const std::optional<Contact> contact = pairContact(p);
  if (!contact) return;
  error += contact->overlap * contact->overlap * w;
  // Only pairs in contact claim a row, so used rows are packed from 0. With several threads their
  // order can vary between runs, so a row number does not identify a pair.
  const int row = rowCounter.fetch_add(1);
  // Twice the residual's derivative: the tracker's collision weights are tuned to it.
  const float h = (2.0f / contact->distance) * sw;
  // Several joint channels can feed one parameter, so entries add up and the row must be zero
  // beforehand.
  forEachPairDerivative(p, *contact, state, -h, [&](Eigen::Index col, T value) { jacobian(row, col) += value; });
  residual[row] = contact->overlap * sw;
}

template <typename T>
double CollisionErrorFunctionT<T>::getGradient(const VectorX&, const SkeletonState& state, VectorRef gradient) {
  if (!beginEvaluation(state)) return 0.0;
  struct LoopState {
    double error = 0.0;
    VectorX gradient;
  };
  LoopState initial;
  initial.gradient = VectorX::Zero(this->parameterTransform.transform.cols());
  const auto states = parallelBlocks(collisionPairs.size(), static_cast<uint32_t>(maxParallelThreads), initial,
                                     [&](size_t begin, size_t end, LoopState& s) {
                                       for (size_t p = begin; p < end; ++p) addPairGradient(p, state, s.gradient, s.error);
                                     });
  double error = 0.0;
  for (const LoopState& s : states) {
    error += s.error;
    // Added rather than assigned, so whatever the caller's gradient already holds is kept.
    gradient += s.gradient;
  }
  checkJointParameters(state);
  return error;
}

template <typename T>
double CollisionErrorFunctionT<T>::getJacobian(const VectorX&, const SkeletonState& state, MatrixRef jacobian,
                                               VectorRef residual, int& usedRows) {
  // There must be one row per pair, enough for all of them touching at once.
  XRLOG_CHECK_AS(jacobian.rows() == gsl::narrow<Eigen::Index>(collisionPairs.size()),
                 "jacobian.rows() == gsl::narrow<Eigen::Index>(collisionPairs.size())",
                 "Jacobian rows mismatch: Actual {}, Expected {}", jacobian.rows(), collisionPairs.size());
  XRLOG_CHECK_AS(residual.rows() == gsl::narrow<Eigen::Index>(collisionPairs.size()),
                 "residual.rows() == gsl::narrow<Eigen::Index>(collisionPairs.size())",
                 "Residual rows mismatch: Actual {}, Expected {}", residual.rows(), collisionPairs.size());
  if (!beginEvaluation(state)) return 0.0;
  const float w = this->weight * kCollisionFactor;
  // The residual is overlap x sw, so its square is the pair's error, overlap^2 x w.
  const float sw = std::sqrt(w);
  std::atomic<int> rows{0};
  const auto errors = parallelBlocks(collisionPairs.size(), static_cast<uint32_t>(maxParallelThreads), 0.0,
                                     [&](size_t begin, size_t end, double& error) {
                                       for (size_t p = begin; p < end; ++p)
                                         addPairJacobianRow(p, state, jacobian, residual, rows, error, w, sw);
                                     });
  double error = 0.0;
  for (double e : errors) error += e;
  checkJointParameters(state);
  // Read after the blocks have finished, when the counter equals the number of contacts.
  usedRows = rows.load();
  return error;
}

template class CollisionErrorFunctionT<float>;

}  // namespace kinetra
