#pragma once

#include "kinetra/marker_error_function.h"
#include "kinetra/marker_records.h"

namespace kinetra::research {

// Maps a world point (x, y, z) to (x, z, 1, 1): compares horizontal coordinates only.
Matrix4f groundProjection();

void addProjectionConstraint(const KYXBodyTracking::MarkerDefinition& marker, const Matrix4f& projection,
                             const Vector2f& target, MarkerErrorFunction& errorFunction);
// Appends an orientation constraint, then a position constraint.
void addPoseConstraints(const KYXBodyTracking::MarkerDefinition& marker, const KYXBodyTracking::MarkerTarget& target,
                        MarkerErrorFunction& errorFunction);
void addPositionConstraint(const KYXBodyTracking::MarkerDefinition& marker, const KYXBodyTracking::MarkerTarget& target,
                           MarkerErrorFunction& errorFunction);
void addDirectionConstraint(const KYXBodyTracking::MarkerDefinition& marker, const Vector3f& localDirection,
                            const Vector3f& targetDirection, MarkerErrorFunction& errorFunction);

}  // namespace kinetra::research
