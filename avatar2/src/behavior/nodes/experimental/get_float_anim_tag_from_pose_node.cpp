/*
 * Reads one named float tag from the input pose and puts it out, falling back to the node's
 * default value. The registration function ties the node's ports and properties to the evaluation
 * function.
 */
#include "behavior/nodes/experimental/get_float_anim_tag_from_pose_node.h"

#include <memory>

#include "behavior/behavior_pose.h"
#include "behavior/data_type.h"
#include "behavior/string_ids.h"
#include "behavior/nodes/experimental/experimental_node_types.h"
#include "behavior/nodes/node_class.h"

namespace avatar::behavior {
namespace {

using nodes::evaluateAs;
using nodes::registerNodeClass;
using PosePointer = std::shared_ptr<BehaviorPose>;

// A missing pose fails the evaluation and sets no output, while a pose without the tag is a normal
// case that succeeds with the default.
bool evaluateTag(NodeEvalContext& context, const GetFloatAnimTagFromPoseNode& node) {
  PosePointer pose;
  context.getInputValue(node.inputPose, &pose);
  if (!pose) return false;
  // The tags are keyed by string id, so the name is converted on each evaluation before the
  // lookup.
  const auto found = pose->floatTags.find(getStringId(node.id));
  context.setOutputValue(node.output, found != pose->floatTags.end() ? found->second : node.defaultValue);
  return true;
}

}  // namespace

void registerGetFloatAnimTagFromPoseNodeType() {
  using Node = GetFloatAnimTagFromPoseNode;
  NodeTypeMembers members;
  members.name = "getFloatAnimTagFromPose";
  members.inputs.emplace_back("inputPose", dataTypeOf<PosePointer>, KYX_NODE_MEMBER_OFFSET(Node, inputPose));
  members.outputs.emplace_back("output", dataTypeOf<float>, KYX_NODE_MEMBER_OFFSET(Node, output));
  members.properties.emplace_back("id", dataTypeOf<std::string>, KYX_NODE_MEMBER_OFFSET(Node, id));
  members.properties.emplace_back("defaultValue", dataTypeOf<float>, KYX_NODE_MEMBER_OFFSET(Node, defaultValue));
  registerNodeClass<Node>(std::move(members), evaluateAs<Node, evaluateTag>);
}

}  // namespace avatar::behavior
