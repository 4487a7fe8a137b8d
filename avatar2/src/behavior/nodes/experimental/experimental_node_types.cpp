/*
 * Brings the registration of the experimental nodes together behind one call and picks the value
 * types that the templated ones are registered for.
 */
#include "behavior/nodes/experimental/experimental_node_types.h"

#include <mutex>

#include "behavior/value_types.h"

namespace avatar::behavior {

void registerExperimentalNodeTypes() {
  static std::once_flag once;
  // Threads that call at the same time wait until the first has finished, so on return the types
  // are registered for each of them.
  std::call_once(once, [] {
    registerFeatherBlendNodeType();
    registerAngleBetweenNodeType<2, 0>();
    registerAngleBetweenNodeType<2, 1>();
    registerAngleBetweenNodeType<3, 0>();
    registerAngleBetweenNodeType<3, 1>();
    // The name is what sets the variants of a template apart, so it must differ for each value
    // type.
    registerEventNodeType<bool>("boolEvent");
    registerEventNodeType<float>("floatEvent");
    registerSmoothDampNodeType<float>("smoothDampFloat");
    registerSmoothDampNodeType<Vec2f>("smoothDampVec2");
    registerSmoothDampNodeType<Vec3f>("smoothDampVec3");
    registerHermiteSplineNodeType();
    registerGetFloatAnimTagFromPoseNodeType();
    registerArrayNodeType<float>("floatArray");
    registerSampleAndHoldNodeType<float>("sampleAndHoldFloat");
    registerSampleAndHoldNodeType<Vec2f>("sampleAndHoldVec2");
    registerSampleAndHoldNodeType<Vec3f>("sampleAndHoldVec3");
    registerSampleAndHoldNodeType<Quat>("sampleAndHoldQuat");
    registerSampleAndHoldNodeType<math::Transform>("sampleAndHoldTransform");
  });
}

}  // namespace avatar::behavior
