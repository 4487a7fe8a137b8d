/*
 * Registers the mixer-layer, face, gaze and entity data node types, along with the value type for
 * entity ids. Nodes that add no members of their own go through one template that pairs a name
 * with an adapter, and the others have their own registration functions. A once flag guards the
 * whole list.
 */
#include "behavior/nodes/avatar/mixer_behavior_nodes.h"

#include <mutex>

#include "behavior/register_value_type.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "behavior/nodes/avatar/entity_data_nodes.h"
#include "behavior/nodes/avatar/face_gaze_mood_nodes.h"
#include "behavior/nodes/avatar/mixer_layer_adapters.h"
#include "behavior/nodes/avatar/mixer_layer_node.h"

namespace animation {
namespace {

// The adapter alone tells these nodes apart; members and evaluation come from the shared node
// class.
template <typename Adapter>
void registerMixerLayerNode(const char* name) {
  using Node = MixerLayerBehaviorNode<Adapter>;
  avatar::behavior::nodes::registerNodeClass<Node>(mixerLayerMembers<Node>(name),
                                                        avatar::behavior::nodes::evaluateAs<Node, Node::evaluate>);
}

void registerAll() {
  // An id of the host's entities. kyxAvatar2EntityId is an int32, so the type is found by
  // its name only and "Int32" keeps its own record.
  avatar::behavior::registerValueType<kyxAvatar2EntityId>("entityId", 1);
  // These strings are the registered type names, so their exact spelling matters.
  registerMixerLayerNode<HandsLayerAdapter>("mixer_hands");
  registerMixerLayerNode<FaceLayerAdapter>("mixer_face");
  registerMoodLayerNode();
  registerVisemeLayerNode();
  registerMixerLayerNode<FacePoseProviderLayerAdapter>("mixer_facePoseProvider");
  registerMixerLayerNode<CustomHandPoseLeftLayerAdapter>("mixer_customHandPoseLeft");
  registerMixerLayerNode<CustomHandPoseRightLayerAdapter>("mixer_customHandPoseRight");
  registerMixerLayerNode<RetargetLayerAdapter>("mixer_retarget");
  registerMixerLayerNode<SkeletalConstraintSolverLayerAdapter>("mixer_skeletalContraintSolver");
  registerMixerLayerNode<ProceduralJointsLayerAdapter>("mixer_proceduralJoints");
  registerGetGazeWeightsNode();
  registerEntityDataNodes();
  registerEyePoseProviderNode();
  registerGazeRetargetingNode();
  registerGazeFixerNode();
}

}  // namespace

void registerMixerBehaviorNodeTypes() {
  static std::once_flag once;
  // Concurrent callers wait until the registration has finished. If it throws, the flag stays
  // unset and the next call starts again from the first entry.
  std::call_once(once, registerAll);
}

}  // namespace animation
