/*
 * Draws a pose delivered by a node evaluation as debug bone lines, at the root transform first and
 * then at each listed placement. The graph's stored request says which output, entity and
 * transforms are wanted, while the evaluation's value request supplies the type and address of the
 * delivered value. A mismatch between them returns silently, before anything is drawn.
 */
#include "behavior/debug_draw_service.h"

#include "animation/pose.h"
#include "animation/debug/debug_draw_pose.h"
#include "behavior/behavior_pose.h"
#include "behavior/node_ref.h"
#include "core/math/quaternion.h"

namespace avatar::behavior {
namespace {

constexpr float kBoneColour[4] = {0.0f, 1.0f, 0.0f, 1.0f};
constexpr float kRootColour[4] = {1.0f, 0.0f, 0.0f, 1.0f};

math::Transform widen(const DebugTransform& t) {
  math::Transform transform;
  transform.rotation = math::quat(t.orientation[0], t.orientation[1], t.orientation[2], t.orientation[3]);
  transform.translation = glm::vec4(t.position[0], t.position[1], t.position[2], 1.0f);
  transform.scale = glm::vec4(t.scale[0], t.scale[1], t.scale[2], 1.0f);
  return transform;
}

}  // namespace

void serveDebugDrawRequest(DataflowGraph& graph, NodeInstance& node, const NodeEvalContext::ValueRequest& request) {
  const DebugDrawRequest& draw = graph.debugDrawRequest();
  const NodeRef view(node);
  // Compared in 64 bits before the narrowing below, so a huge index cannot wrap into a valid one.
  if (draw.outputIndex >= static_cast<std::uint64_t>(view.outputCount())) return;
  const auto output = static_cast<std::int32_t>(draw.outputIndex);
  // An element index needs an array output and must lie below its size: with three elements, 0 to
  // 2 pass.
  if (draw.arrayIndex &&
      (!view.isOutputArray(output) || *draw.arrayIndex >= static_cast<std::uint64_t>(view.outputArraySize(output))))
    return;
  // The destination carries no type of its own, so this comparison is what makes the cast below
  // valid.
  if (request.requestedType == nullptr || request.requestedType != dataTypeOf<std::shared_ptr<BehaviorPose>>) return;
  const auto* pose = static_cast<const std::shared_ptr<BehaviorPose>*>(request.destination);
  if (pose == nullptr || !*pose || !(*pose)->pose) return;
  std::vector<animation::DebugBoneLine> lines;
  animation::debugDrawPose(draw.entityId, *(*pose)->pose, kBoneColour, kRootColour, 0.0f, widen(draw.rootTransform),
                           lines);
  for (const DebugTransform& placement : draw.transforms)
    animation::debugDrawPose(draw.entityId, *(*pose)->pose, kBoneColour, kRootColour, 0.0f, widen(placement), lines);
}

}  // namespace avatar::behavior
