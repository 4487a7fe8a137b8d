/*
 * Finds the animation data a pose node needs in the evaluation context and, on top of that lookup,
 * allocates the pose such a node fills.
 */
#include "behavior/nodes/pose_node_context.h"

#include <any>
#include <memory>

#include "behavior/animation_context.h"
#include "behavior/behavior.h"
#include "behavior/behavior_pose.h"
#include "behavior/node_eval_context.h"
#include "core/profiling/source_log.h"

namespace avatar::behavior::nodes {

PoseNodeContext poseNodeContext(const NodeEvalContext& context) {
  PoseNodeContext found;
  found.animation = context.evalSubContext<EvalSubContexts::Animation>();
  if (const std::shared_ptr<Behavior>& behavior = context.currentBehavior()) {
    using Held = std::shared_ptr<AnimationBehaviorContext>;
    // The pointer form of any_cast gives null instead of throwing when another type is held, so
    // clips then stays null. The raw pointer taken here does not keep the clip table alive.
    if (const Held* clips = std::any_cast<Held>(&behavior->behaviorContext())) found.clips = clips->get();
  }
  return found;
}

std::shared_ptr<BehaviorPose> freshOutputPose(NodeEvalContext& context, const NodeOutputLink& output,
                                              const char* nodeClass) {
  AnimationEvalContext* animation = poseNodeContext(context).animation;
  if (animation == nullptr) {
    context.setOutputValue(output, nullptr);
    return nullptr;
  }
  std::shared_ptr<BehaviorPose> pose = animation->allocBehaviorPose(false);
  // Here the output is left unwritten, unlike the branch above; the caller gets null either way.
  if (!pose)
    KYX_LOG_AS(logger::Level::Critical, "AnimationNodes",
                 "[%s] evaluateOutputs(): invalid pose from AnimationEvalContext", nodeClass);
  return pose;
}

}  // namespace avatar::behavior::nodes
