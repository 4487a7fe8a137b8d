#pragma once

#include <memory>

#include "behavior/behavior.h"
#include "behavior/node_instance.h"
#include "behavior/nodes/node_class.h"

namespace avatar {
class Entity;
}
namespace avatar::behavior {
class BehaviorPose;
}

namespace animation {

class Hierarchy;
class IAssetResolver;
class MixerLayer;
class PosePool;

// Makes the layer a mixer-layer node runs for an entity; may make none.
using MixerLayerFactory = std::shared_ptr<MixerLayer> (*)(avatar::Entity& entity,
                                                          const std::shared_ptr<IAssetResolver>& resolver);

// Per graph instance: the layer the node runs (empty before the first asset refresh, or
// when the adapter made none) and the listener that renews it at every refresh. The
// scratch pool serves the layer's evaluation and follows the evaluation's hierarchy.
struct MixerLayerState {
  MixerLayerState();
  MixerLayerState(const MixerLayerState&) = delete;
  MixerLayerState& operator=(const MixerLayerState&) = delete;
  // Ends the subscription before the layer goes.
  ~MixerLayerState();

  std::shared_ptr<MixerLayer> layer;
  std::unique_ptr<avatar::behavior::Behavior::RefreshSink> subscription;
  std::unique_ptr<PosePool> scratch;
  const Hierarchy* scratchHierarchy = nullptr;
};

// Subscribes the state to the asset refreshes of the graph's behaviour; when the
// behaviour holds a resolver already, the layer is made at once.
void subscribeMixerLayer(MixerLayerState& state, avatar::behavior::DataflowGraph& graph, MixerLayerFactory factory);
// The refresh listener: a fresh layer for the behaviour's entity, at weight 1, handed
// the resolver. False, keeping the layer, for a behaviour of no entity.
bool onRefreshAnimAssets(MixerLayerState& state, const avatar::behavior::Behavior* behavior, MixerLayerFactory factory,
                         const std::shared_ptr<IAssetResolver>& resolver);
// Steps the layer and blends its pose into the input pose by its weight (added, for an
// additive layer), writing that pose to the output; without a layer the input passes
// through. False, with a null pose out, when there is no pose to write.
bool evaluateMixerLayer(avatar::behavior::NodeEvalContext& context, MixerLayerState& state,
                        const avatar::behavior::NodeInputLink& input, const avatar::behavior::NodeOutputLink& output);

// A behaviour node that puts one animation layer of the entity into the graph: the
// adapter's `createLayer` says which.
template <typename Adapter>
class MixerLayerBehaviorNode : public avatar::behavior::NodeInstanceStateful {
 public:
  using State = MixerLayerState;

  static void initState(State& state, avatar::behavior::DataflowGraph& graph, const MixerLayerBehaviorNode&) {
    subscribeMixerLayer(state, graph, &Adapter::createLayer);
  }
  static bool evaluate(avatar::behavior::NodeEvalContext& context, const MixerLayerBehaviorNode& node) {
    return evaluateMixerLayer(context, avatar::behavior::nodes::stateOf(context, node), node.input, node.output);
  }

  avatar::behavior::NodeInputLink input;
  avatar::behavior::NodeOutputLink output;
};

// The descriptor members every mixer-layer node starts with: the name, "input" and "output".
template <typename Node>
avatar::behavior::NodeTypeMembers mixerLayerMembers(const char* name) {
  using avatar::behavior::dataTypeOf;
  using PosePointer = std::shared_ptr<avatar::behavior::BehaviorPose>;
  avatar::behavior::NodeTypeMembers members;
  members.name = name;
  members.inputs.emplace_back("input", dataTypeOf<PosePointer>, KYX_NODE_MEMBER_OFFSET(Node, input));
  members.outputs.emplace_back("output", dataTypeOf<PosePointer>, KYX_NODE_MEMBER_OFFSET(Node, output));
  return members;
}

}  // namespace animation
