#pragma once

#include "kinetra/character.h"
#include "kinetra/collision_geometry.h"
#include "kinetra/error_function.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

namespace kinetra {

struct CollisionPair {
  int32_t first;
  int32_t second;          // always greater than first
  int32_t commonAncestor;  // -1 when the two chains meet only above the roots
};

// Keeps a character's collision capsules apart: 0.005 x weight x overlap^2 per pair in contact.
template <typename T>
class CollisionErrorFunctionT : public SkeletonErrorFunctionT<T> {
 public:
  using Base = SkeletonErrorFunctionT<T>;
  using typename Base::MatrixRef;
  using typename Base::VectorRef;
  using typename Base::VectorX;

  CollisionErrorFunctionT(const Skeleton& skeleton, const ParameterTransform& parameterTransform,
                          const CollisionCapsuleList& capsules, uint64_t maxParallelThreads);
  CollisionErrorFunctionT(const Character& character, uint64_t maxParallelThreads);

  double getError(const VectorX& parameters, const SkeletonState& state) override;
  double getGradient(const VectorX& parameters, const SkeletonState& state, VectorRef gradient) override;
  double getJacobian(const VectorX& parameters, const SkeletonState& state, MatrixRef jacobian, VectorRef residual,
                     int& usedRows) override;
  size_t getJacobianSize() const override { return collisionPairs.size(); }

  const std::vector<CollisionPair>& pairs() const { return collisionPairs; }
  const std::vector<uint8_t>& activePairs() const { return pairActive; }

 protected:
  void selectCollisionPairs();
  // Poses the capsules and clears the flags; false when the state has no joint states.
  bool beginEvaluation(const SkeletonState& state);
  void checkJointParameters(const SkeletonState& state) const;

  void addPairGradient(size_t pair, const SkeletonState& state, VectorRef gradient, double& error);
  void addPairJacobianRow(size_t pair, const SkeletonState& state, MatrixRef jacobian, VectorRef residual,
                          std::atomic<int>& rowCounter, double& error, float w, float sw);

  struct Contact {
    float overlap;
    float distance;
    Vector3f pointA;  // closest axis points
    Vector3f pointB;
  };
  // The pair's contact, flagged in pairActive, when it is in contact at least 1e-8 apart.
  std::optional<Contact> pairContact(size_t pair);
  // Distributes factor x diff . d over the first chain and -factor x diff . d over the second.
  template <typename Add>
  void forEachPairDerivative(size_t pair, const Contact& contact, const SkeletonState& state, float factor,
                             Add&& add) const;

  CollisionCapsuleList capsules;
  std::vector<CollisionPair> collisionPairs;
  std::vector<uint8_t> pairActive;
  PosedCapsules posedCapsules;
  uint64_t maxParallelThreads;
};

extern template class CollisionErrorFunctionT<float>;
using CollisionErrorFunction = CollisionErrorFunctionT<float>;

}  // namespace kinetra
