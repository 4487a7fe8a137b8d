#pragma once

#include "kinetra/error_function.h"

#include <string>
#include <vector>

namespace kinetra::research {

enum class MarkerConstraintType : int32_t {
  Position = 0,
  Plane = 1,
  HalfPlane = 2,
  JointPlane = 3,
  Projection = 4,
  Orientation = 5,
  Direction = 6,
};

// Kind-specific fields; the one that type selects is read, the others stay zero.
struct MarkerConstraintData {
  struct Position {
    Vector3f target = Vector3f::Zero();
  } position;
  struct Plane {  // Plane and HalfPlane: normal . x = d
    Vector3f normal = Vector3f::Zero();
    float d = 0.0f;
  } plane;
  struct JointPlane {  // normal in the parent joint's frame, point in world space
    Vector3f normal = Vector3f::Zero();
    Vector3f point = Vector3f::Zero();
  } jointPlane;
  struct Projection {
    Matrix4f projection = Matrix4f::Zero();
    Vector2f target = Vector2f::Zero();
  } projection;
  struct Orientation {
    Quaternionf offsetRotation = Quaternionf(0, 0, 0, 0);
    Quaternionf target = Quaternionf(0, 0, 0, 0);
  } orientation;
  struct Direction {
    Vector3f direction = Vector3f::Zero();  // parent joint's frame
    Vector3f target = Vector3f::Zero();     // world
  } direction;
};

struct MarkerConstraint {
  MarkerConstraintData data;
  std::string name;
  MarkerConstraintType type = MarkerConstraintType::Position;
  size_t parent = 0;
  Vector3f offset = Vector3f::Zero();
  float weight = 0.0f;
};

// Pulls points, planes, projections, orientations and directions on joints toward targets.
template <typename T>
class MarkerErrorFunctionT : public SkeletonErrorFunctionT<T> {
 public:
  using Base = SkeletonErrorFunctionT<T>;
  using typename Base::MatrixRef;
  using typename Base::VectorRef;
  using typename Base::VectorX;

  MarkerErrorFunctionT(const Skeleton& skeleton, const ParameterTransform& parameterTransform);

  double getError(const VectorX& parameters, const SkeletonState& state) override;
  double getGradient(const VectorX& parameters, const SkeletonState& state, VectorRef gradient) override;
  double getJacobian(const VectorX& parameters, const SkeletonState& state, MatrixRef jacobian, VectorRef residual,
                     int& usedRows) override;
  size_t getJacobianSize() const override;

  std::vector<MarkerConstraint> constraints;

 private:
  void updateWorldPositions(const SkeletonState& state);
  double constraintGradient(const MarkerConstraint& constraint, const Vector3f& world, const SkeletonState& state,
                            VectorX& gradient) const;
  double constraintJacobian(const MarkerConstraint& constraint, const Vector3f& world, const SkeletonState& state,
                            Eigen::Block<MatrixRef> jacobian, Eigen::VectorBlock<VectorRef> residual) const;

  std::vector<Vector3f> worldPositions;
  std::vector<VectorX> gradientScratch;
};

extern template class MarkerErrorFunctionT<float>;
using MarkerErrorFunction = MarkerErrorFunctionT<float>;

// Rows a constraint of this type takes in the Jacobian (0 for unknown types).
int markerConstraintRows(MarkerConstraintType type);

}  // namespace kinetra::research
