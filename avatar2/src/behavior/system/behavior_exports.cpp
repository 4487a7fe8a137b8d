/*
 * Implements the exported C calls that control an entity's behaviours: switching them on, choosing
 * the main one, linking ports and setting debugging targets. Apart from the skeleton drawing
 * switch, each call goes through withComponent, directly or by way of withText, and its lambda
 * runs only once the entity's component is found. The lambda converts the C arguments to the
 * component's types and turns its answer into a result code. Where the component reports nothing
 * back, success means only that the request was delivered.
 */
#include <optional>
#include <vector>

#include "behavior/system/behavior_entry.h"
#include "behavior/dataflow_graph.h"
#include "kyxAvatar2/kyxAvatar2_Debug.h"

namespace {

using avatar::behavior::system::BehaviorComponent;
using avatar::behavior::system::api::debugTransformOf;
using avatar::behavior::system::api::viewOf;
using avatar::behavior::system::api::withComponent;

// The output-pose drawing flag of the standard skeleton drawing.
constexpr uint32_t kDrawOutputPoseFlag = 1u << 10;

// Used where the component looks something up by name, so a false answer reads as a missing name.
kyxAvatar2Result foundOrNot(bool found) { return found ? kyxAvatar2Result_Success : kyxAvatar2Result_NotFound; }
// Used by the link calls, whose false answer does not say which step failed.
kyxAvatar2Result doneOrUnknown(bool done) { return done ? kyxAvatar2Result_Success : kyxAvatar2Result_Unknown; }

// The component's call for a text argument, BadParameter naming the condition when it is null.
template <class Call>
kyxAvatar2Result withText(const char* exportName, kyxAvatar2EntityId entity, kyxAvatar2Result missing, const char* text,
                          const char* condition, Call&& call) {
  // The null test sits inside the component call, so a missing component is reported ahead of a
  // null text. The call runs only with a non-null text.
  return withComponent(exportName, entity, missing, [&](BehaviorComponent& component) -> kyxAvatar2Result {
    if (text == nullptr) return avatarSystem::badParameter(exportName, condition);
    return call(component);
  });
}

}  // namespace

// The array order is x, y, z and, for the orientation, w last. The identity transform built in the
// component's debugging code relies on the same order.
avatar::behavior::DebugTransform avatar::behavior::system::api::debugTransformOf(const kyxAvatar2Transform& from) {
  avatar::behavior::DebugTransform to;
  to.position[0] = from.position.x;
  to.position[1] = from.position.y;
  to.position[2] = from.position.z;
  to.orientation[0] = from.orientation.x;
  to.orientation[1] = from.orientation.y;
  to.orientation[2] = from.orientation.z;
  to.orientation[3] = from.orientation.w;
  to.scale[0] = from.scale.x;
  to.scale[1] = from.scale.y;
  to.scale[2] = from.scale.z;
  return to;
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Behavior_SetBehaviorSystemEnabled(kyxAvatar2EntityId entity,
                                                                                       bool enabled) {
  // An entity without the component answers Unsupported here, and in the main behaviour and output
  // pose calls, while the link and debugging calls answer NotFound.
  return withComponent("kyxAvatar2Behavior_SetBehaviorSystemEnabled", entity, kyxAvatar2Result_Unsupported,
                       [&](BehaviorComponent& component) -> kyxAvatar2Result {
                         component.setEnabled(enabled);
                         return kyxAvatar2Result_Success;
                       });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Behavior_SetMainBehavior(kyxAvatar2EntityId entity,
                                                                              const char* name) {
  return withText("kyxAvatar2Behavior_SetMainBehavior", entity, kyxAvatar2Result_Unsupported, name, "name != nullptr",
                  [&](BehaviorComponent& component) { return foundOrNot(component.setMainBehavior(name)); });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Behavior_SetOutputPose(kyxAvatar2EntityId entity, int32_t slotMask,
                                                                            const char* outputName) {
  return withText("kyxAvatar2Behavior_SetOutputPose", entity, kyxAvatar2Result_Unsupported, outputName,
                  "outputName != nullptr", [&](BehaviorComponent& component) {
                    // The mask is signed only at the C boundary. The cast keeps its bits, so -1
                    // arrives as a mask with all 32 bits set.
                    return foundOrNot(component.setOutputPoseNames(static_cast<std::uint32_t>(slotMask), outputName));
                  });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Behavior_Link(kyxAvatar2EntityId entity,
                                                                   const char* outputExpression,
                                                                   const char* inputExpression) {
  // One constant serves both null checks, so they report the same export name.
  static constexpr const char* kName = "kyxAvatar2Behavior_Link";
  return withText(kName, entity, kyxAvatar2Result_NotFound, outputExpression, "outputExpression != nullptr",
                  [&](BehaviorComponent& component) {
                    // withText checks a single text, so the second is checked here. When both are
                    // null, the output expression is the one reported.
                    if (inputExpression == nullptr)
                      return avatarSystem::badParameter(kName, "inputExpression != nullptr");
                    return doneOrUnknown(component.link(outputExpression, inputExpression));
                  });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Behavior_UnlinkInput(kyxAvatar2EntityId entity,
                                                                          const char* inputExpression) {
  return withText("kyxAvatar2Behavior_UnlinkInput", entity, kyxAvatar2Result_NotFound, inputExpression,
                  "inputExpression != nullptr",
                  [&](BehaviorComponent& component) { return doneOrUnknown(component.unlinkInput(inputExpression)); });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Behavior_UnlinkOutput(kyxAvatar2EntityId entity,
                                                                           const char* outputExpression) {
  return withText("kyxAvatar2Behavior_UnlinkOutput", entity, kyxAvatar2Result_NotFound, outputExpression,
                  "outputExpression != nullptr", [&](BehaviorComponent& component) {
                    return doneOrUnknown(component.unlinkOutput(outputExpression));
                  });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Behavior_Experimental_SetGraphNodeToDebugBreak(
    kyxAvatar2EntityId entity, kyxAvatar2StringView behaviorName, kyxAvatar2StringView graphName, uint64_t nodeIndex) {
  return withComponent("kyxAvatar2Behavior_Experimental_SetGraphNodeToDebugBreak", entity, kyxAvatar2Result_NotFound,
                       [&](BehaviorComponent& component) -> kyxAvatar2Result {
                         // The setter returns nothing, so Success is also the answer when no such
                         // node exists; in that case the earlier break has still been lifted. A
                         // null or empty string view becomes an empty name.
                         component.setGraphNodeToDebugBreak(viewOf(behaviorName), viewOf(graphName), nodeIndex);
                         return kyxAvatar2Result_Success;
                       });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Behavior_Experimental_SetGraphNodeOutputToDebugDraw(
    kyxAvatar2EntityId entity, kyxAvatar2StringView behaviorName, kyxAvatar2StringView graphName, uint64_t nodeIndex,
    uint64_t outputIndex, int32_t arrayIndex, const kyxAvatar2Transform* transforms, uint32_t transformCount) {
  return withComponent("kyxAvatar2Behavior_Experimental_SetGraphNodeOutputToDebugDraw", entity,
                       kyxAvatar2Result_NotFound, [&](BehaviorComponent& component) -> kyxAvatar2Result {
                         std::vector<avatar::behavior::DebugTransform> copied;
                         // A null array is taken as an empty list whatever the count says.
                         // Otherwise the host's array must hold transformCount entries, and it is
                         // read only during this call.
                         if (transforms != nullptr) {
                           copied.reserve(transformCount);
                           for (uint32_t i = 0; i < transformCount; ++i)
                             copied.push_back(debugTransformOf(transforms[i]));
                         }
                         // A negative index, such as -1, means no single element; 0 already names
                         // the first element.
                         const std::optional<std::uint64_t> element =
                             arrayIndex < 0 ? std::nullopt
                                            : std::optional<std::uint64_t>(static_cast<std::uint64_t>(arrayIndex));
                         component.setGraphNodeOutputToDebugDraw(entity, viewOf(behaviorName), viewOf(graphName),
                                                                 nodeIndex, outputIndex, element, copied);
                         return kyxAvatar2Result_Success;
                       });
}

// The unnamed number is ignored. The behaviour component is not looked up here, so the result is
// whatever the skeleton drawing call makes of the entity.
extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Behavior_Debug_SetDrawOutputPoseEnabled(kyxAvatar2EntityId entity,
                                                                                             uint32_t, bool enabled) {
  // Enabled passes 1024, which is bit 10 alone; disabled passes 0.
  return kyxAvatar2Debug_SetStandardSkeletonDrawingFlags(entity, enabled ? kDrawOutputPoseFlag : 0u);
}
