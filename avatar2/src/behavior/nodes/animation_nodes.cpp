#include "behavior/node_type_families.h"
#include "behavior/nodes/clip_nodes.h"
#include "behavior/nodes/joint_nodes.h"
#include "behavior/nodes/layer_nodes.h"

namespace avatar::behavior {

void registerAnimationNodeTypes() {
  node_types::registerAnimStateMachineNode();
  node_types::registerSampleAnimClipNode();
  node_types::registerLayerPosesNode();
  node_types::registerOneDimensionalBlendSpaceNode();
  node_types::registerLookUpAnimClipNode();
  node_types::registerMaskNode();
  node_types::registerGetDefaultPoseNode();
  node_types::registerCopyJointInCharacterSpaceNode();
  node_types::registerGetJointTransformNode();
  node_types::registerSetJointTransformNode();
}

}  // namespace avatar::behavior
