/*
 * Runs one mixer layer as a graph node. subscribeMixerLayer listens for the behaviour's asset
 * refresh, onRefreshAnimAssets then makes the layer through the factory, and evaluateMixerLayer
 * steps it and blends its pose over the input pose. Until a layer exists, a linked input pose is
 * passed on unchanged. The listener keeps a raw pointer to the state, which must therefore stay at
 * its address while subscribed.
 */
#include "behavior/nodes/avatar/mixer_layer_node.h"

#include "animation/hierarchy.h"
#include "animation/pose_pool.h"
#include "animation/layers/mixer_layer.h"
#include "behavior/animation_context.h"
#include "behavior/behavior_pose.h"
#include "core/profiling/source_log.h"
#include "behavior/node_eval_context.h"
#include "behavior/nodes/behavior_entity.h"
#include "behavior/nodes/pose_node_context.h"

namespace animation {
namespace {

using avatar::behavior::BehaviorPose;
using PosePointer = std::shared_ptr<BehaviorPose>;

// Writes null as well as failing, so the output doesn't keep an earlier pose.
bool writeNoPose(avatar::behavior::NodeEvalContext& context, const avatar::behavior::NodeOutputLink& output) {
  context.setOutputValue(output, nullptr);
  return false;
}

PosePool& scratchPool(MixerLayerState& state, const std::shared_ptr<const Hierarchy>& hierarchy) {
  // The pool is built for one hierarchy, so it is reused between evaluations and replaced only
  // when the hierarchy changes.
  if (!state.scratch || state.scratchHierarchy != hierarchy.get()) {
    state.scratch = std::make_unique<PosePool>(hierarchy);
    state.scratchHierarchy = hierarchy.get();
  }
  return *state.scratch;
}

}  // namespace

MixerLayerState::MixerLayerState() = default;

MixerLayerState::~MixerLayerState() {
  // Ends the subscription first, so that no refresh can reach a state whose layer is already gone.
  subscription.reset();
  layer.reset();
}

void subscribeMixerLayer(MixerLayerState& state, avatar::behavior::DataflowGraph& graph, MixerLayerFactory factory) {
  avatar::behavior::Behavior* behavior = graph.behavior();
  // A graph of no behaviour gets no assets: the node passes its input through.
  if (behavior == nullptr) return;
  MixerLayerState* self = &state;
  state.subscription = behavior->addRefreshAnimAssetsListener(
      [self, behavior, factory](const ::events::EventId&, const avatar::behavior::Behavior::ResolverPayload& resolver) {
        return onRefreshAnimAssets(*self, behavior, factory, resolver);
      });
}

bool onRefreshAnimAssets(MixerLayerState& state, const avatar::behavior::Behavior* behavior, MixerLayerFactory factory,
                         const std::shared_ptr<IAssetResolver>& resolver) {
  avatar::Entity* entity = avatar::behavior::nodes::behaviorEntity(behavior);
  // Failing here leaves the state's present layer in place.
  if (entity == nullptr) {
    KYX_LOG_AS(logger::Level::Critical, "MixerBehaviorNodes",
                 "Cannot instantiate MixerLayerBehaviorNode without an entity assigned to the behavior.");
    return false;
  }
  // A null result also replaces the old layer, and the node goes back to passing its input
  // through.
  state.layer = factory(*entity, resolver);
  if (state.layer) {
    state.layer->setWeight(1.0f);
    state.layer->setAssetResolver(resolver);
  }
  return true;
}

bool evaluateMixerLayer(avatar::behavior::NodeEvalContext& context, MixerLayerState& state,
                        const avatar::behavior::NodeInputLink& input, const avatar::behavior::NodeOutputLink& output) {
  avatar::behavior::AnimationEvalContext* animation = avatar::behavior::nodes::poseNodeContext(context).animation;
  if (animation == nullptr) return writeNoPose(context, output);
  const bool linked = input.isLinked();
  if (!state.layer) {
    PosePointer passed;
    if (!linked || !context.getInputValue(input, &passed) || !passed) return writeNoPose(context, output);
    context.setOutputValue(output, passed);
    return true;
  }
  MixerLayer& layer = *state.layer;
  const bool additive = layer.blendMode() == 0;
  PosePointer base;
  if (linked) {
    context.getInputValue(input, &base);
  } else {
    base = animation->allocBehaviorPose(additive);
  }
  // A linked input that delivers no pose ends here; the newly allocated base is only for unlinked
  // nodes.
  if (!base) return writeNoPose(context, output);
  // Steps even at weight 0, so the layer's time moves on and a weight changed by the step counts
  // at once.
  layer.step(context.deltaTime());
  if (layer.weight() > 0.0f) {
    PosePointer layered = animation->allocBehaviorPose(additive);
    if (!layered) return writeNoPose(context, output);
    layer.evaluate(nullptr, *layered->pose, *base->pose, scratchPool(state, animation->hierarchy()));
    // The pose's own flag, read after evaluation, picks the blend. Blending changes base in place,
    // so a linked input's pose object is itself modified and handed on.
    if (layered->pose->additive) {
      base->blendAdditive(*layered, layer.weight());
    } else {
      base->blend(*layered, layer.weight());
    }
  }
  context.setOutputValue(output, base);
  return true;
}

}  // namespace animation
