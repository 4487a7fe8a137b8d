/*
 * Enters the twelve constraint types in the shared registry, each under a name with a function
 * that makes it and one that describes its schema. One call to registerConstraintTypes does it
 * all, and it must run before a constraint is looked up by name.
 */
#include "skeletal_constraints/aim.h"
#include "skeletal_constraints/axle.h"
#include "skeletal_constraints/constraint_type_registry.h"
#include "skeletal_constraints/pelvis.h"
#include "skeletal_constraints/plane_projection.h"
#include "skeletal_constraints/relative_transform.h"
#include "skeletal_constraints/relative_transform_blend.h"
#include "skeletal_constraints/spherical_joint.h"
#include "skeletal_constraints/spline.h"
#include "skeletal_constraints/tilt.h"
#include "skeletal_constraints/twist.h"
#include "skeletal_constraints/twist_blend.h"
#include "skeletal_constraints/two_bone.h"

namespace constraint_solver {
namespace {

template <typename T>
void registerType(const char* name) {
  // Taking these addresses instantiates both templates for T, so a type that does not fit them
  // fails to compile here. The name is a separate string, so renaming the class leaves the
  // registered name unchanged.
  ConstraintTypeRegistry::instance().registerConstraintType(name, &makeConstraint<T>, &constraintSchema<T>);
}

}  // namespace

void registerConstraintTypes() {
  registerType<Aim>("Aim");
  registerType<Axle>("Axle");
  registerType<Pelvis>("Pelvis");
  registerType<PlaneProjection>("PlaneProjection");
  registerType<SphericalJoint>("SphericalJoint");
  registerType<RelativeTransform>("RelativeTransform");
  registerType<RelativeTransformBlend>("RelativeTransformBlend");
  registerType<Spline>("Spline");
  registerType<Tilt>("Tilt");
  registerType<TwistBlend>("TwistBlend");
  registerType<Twist>("Twist");
  registerType<TwoBone>("TwoBone");
}

}  // namespace constraint_solver
