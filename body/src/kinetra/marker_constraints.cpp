/*
 * Builds MarkerConstraint records from a marker definition and appends them to the error
 * function's constraints. makeConstraint fills the fields common to the types, then the caller
 * sets the part of data that belongs to the chosen type. Position and orientation weights are
 * scaled by the target's confidence, while projection and direction use the definition's weight
 * alone.
 */
#include "kinetra/marker_constraints.h"

namespace kinetra::research {
namespace {

// jointIndex must name an existing joint, because parent later indexes the skeleton state
// directly.
MarkerConstraint makeConstraint(const KYXBodyTracking::MarkerDefinition& marker, MarkerConstraintType type,
                                const Vector3f& offset, float weight) {
  MarkerConstraint constraint;
  constraint.type = type;
  constraint.parent = static_cast<size_t>(marker.jointIndex);
  constraint.offset = offset;
  constraint.weight = weight;
  return constraint;
}

}  // namespace

// The third output is the constant 1, so the perspective divide changes nothing: (2, 5, 3) becomes
// (2, 3, 1, 1) and then the point (2, 3).
Matrix4f groundProjection() {
  Matrix4f projection;
  projection.col(0) << 1, 0, 0, 0;
  projection.col(1) << 0, 0, 0, 0;
  projection.col(2) << 0, 1, 0, 0;
  projection.col(3) << 0, 0, 1, 1;
  return projection;
}

void addProjectionConstraint(const KYXBodyTracking::MarkerDefinition& marker, const Matrix4f& projection,
                             const Vector2f& target, MarkerErrorFunction& errorFunction) {
  MarkerConstraint c = makeConstraint(marker, MarkerConstraintType::Projection, marker.positionOffset, marker.positionWeight);
  c.data.projection.projection = projection;
  c.data.projection.target = target;
  errorFunction.constraints.push_back(std::move(c));
}

void addPoseConstraints(const KYXBodyTracking::MarkerDefinition& marker, const KYXBodyTracking::MarkerTarget& target,
                        MarkerErrorFunction& errorFunction) {
  // The offset is zero because an orientation residual depends only on rotations. With the
  // position constraint that follows, a marker takes 9 + 3 = 12 Jacobian rows.
  MarkerConstraint orientation = makeConstraint(marker, MarkerConstraintType::Orientation, Vector3f::Zero(),
                                                marker.orientationWeight * target.confidence);
  orientation.data.orientation.offsetRotation = marker.orientationOffset;
  orientation.data.orientation.target = target.rotation;
  errorFunction.constraints.push_back(std::move(orientation));
  addPositionConstraint(marker, target, errorFunction);
}

void addPositionConstraint(const KYXBodyTracking::MarkerDefinition& marker, const KYXBodyTracking::MarkerTarget& target,
                           MarkerErrorFunction& errorFunction) {
  MarkerConstraint c = makeConstraint(marker, MarkerConstraintType::Position, marker.positionOffset,
                                      marker.positionWeight * target.confidence);
  c.data.position.target = target.position;
  errorFunction.constraints.push_back(std::move(c));
}

// localDirection may have any length, as it is normalised during evaluation. targetDirection is
// used as given and must be a unit vector for the dot product to be a cosine.
void addDirectionConstraint(const KYXBodyTracking::MarkerDefinition& marker, const Vector3f& localDirection,
                            const Vector3f& targetDirection, MarkerErrorFunction& errorFunction) {
  MarkerConstraint c = makeConstraint(marker, MarkerConstraintType::Direction, Vector3f::Zero(), marker.axisWeight);
  c.data.direction.direction = localDirection;
  c.data.direction.target = targetDirection;
  errorFunction.constraints.push_back(std::move(c));
}

}  // namespace kinetra::research
