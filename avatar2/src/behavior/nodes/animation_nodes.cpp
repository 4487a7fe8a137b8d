/*
 * Runs the registration functions of the clip, joint and layer nodes in one fixed sequence. The
 * sequence matters to code that walks registeredNodeTypes(), which keeps the order of
 * registration.
 */
#include "behavior/node_type_families.h"
#include "behavior/nodes/clip_nodes.h"
#include "behavior/nodes/joint_nodes.h"
#include "behavior/nodes/layer_nodes.h"

namespace avatar::behavior {

void registerAnimationNodeTypes() {
  nodes::registerAnimStateMachineNode();
  nodes::registerSampleAnimClipNode();
  nodes::registerLayerPosesNode();
  nodes::registerOneDimensionalBlendSpaceNode();
  nodes::registerLookUpAnimClipNode();
  nodes::registerMaskNode();
  nodes::registerGetDefaultPoseNode();
  nodes::registerCopyJointInCharacterSpaceNode();
  nodes::registerGetJointTransformNode();
  nodes::registerSetJointTransformNode();
}

}  // namespace avatar::behavior
