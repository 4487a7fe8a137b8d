/*
 * Registers the animation node types by calling their registration functions one after another.
 * Since registeredNodeTypes() lists types in order of registration, moving a call here can move
 * its type in that list.
 */
#include "behavior/NodeTypeFamilies.h"
#include "behavior/node_types/ClipNodes.h"
#include "behavior/node_types/JointNodes.h"
#include "behavior/node_types/LayerNodes.h"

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
