#pragma once

#include <memory>

namespace avatar::behavior {

class AnimationBehaviorContext;
class BehaviorPose;
struct NodeOutputLink;
class AnimationEvalContext;
class NodeEvalContext;

namespace nodes {

// What pose nodes animate with: the evaluation's animation context (its hierarchy, pose
// pool and resolver) and the evaluated behaviour's clip table; either may be missing.
struct PoseNodeContext {
  AnimationEvalContext* animation = nullptr;
  const AnimationBehaviorContext* clips = nullptr;
};

PoseNodeContext poseNodeContext(const NodeEvalContext& context);

// A fresh non-additive pose of the animation context for a node that builds its pose.
// Without the context it writes a null pose to the output and gives null; when the pool
// gives none it logs "[<nodeClass>] evaluateOutputs(): invalid pose from
// AnimationEvalContext" and gives null.
std::shared_ptr<BehaviorPose> freshOutputPose(NodeEvalContext& context, const NodeOutputLink& output,
                                              const char* nodeClass);

}  // namespace nodes
}  // namespace avatar::behavior
