/*
 * Ties the name of each constraint type to its template-made factory and schema getter, and puts
 * the pairs into the process-wide registry.
 */
#include "constraints/aim.h"
#include "constraints/axle.h"
#include "constraints/constraint_type_registry.h"
#include "constraints/pelvis.h"
#include "constraints/plane_projection.h"
#include "constraints/relative_transform.h"
#include "constraints/relative_transform_blend.h"
#include "constraints/spherical_joint.h"
#include "constraints/spline.h"
#include "constraints/tilt.h"
#include "constraints/twist.h"
#include "constraints/twist_blend.h"
#include "constraints/two_bone.h"

namespace constraints {
namespace {

// Stores function addresses without calling them, so no schema is compiled until its getter first
// runs. T needs a default constructor, readJson and a static addSchema.
template <typename T>
void registerType(const char* name) {
  ConstraintTypeRegistry::instance().registerConstraintType(name, &makeConstraint<T>, &constraintSchema<T>);
}

}  // namespace

// Running this again writes the same entries over themselves, so several solver managers may each
// call it.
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

}  // namespace constraints
