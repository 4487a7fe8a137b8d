/*
 * Registers the pose clone node and evaluates it, giving the incoming pose to one output and
 * separate copies to the others. Evaluation passes the input pointer on unchanged, then takes a
 * fresh pose from the animation context per clone link and copies into it. Registration also
 * enters the node type in a table keyed by data type, which findCloneNodeType reads, so a lookup
 * made before registerCloneNodeTypes finds nothing.
 */
#include <memory>
#include <unordered_map>
#include <vector>

#include "behavior/animation_context.h"
#include "behavior/behavior_pose.h"
#include "behavior/data_type.h"
#include "core/profiling/source_log.h"
#include "behavior/node_type_families.h"
#include "behavior/port_arrays.h"
#include "behavior/nodes/node_class.h"
#include "behavior/nodes/pose_node_context.h"
#include "core/memory/allocator.h"
#include "platform/no_destructor.h"

namespace avatar::behavior {
namespace {

using nodes::evaluateAs;
using nodes::registerNodeClass;
using PosePointer = std::shared_ptr<BehaviorPose>;

constexpr const char* kSource = "CloneNodes";

// Hands its input to "forwardedOutput" and a private copy to each "clonedOutputs" link.
template <typename T>
class alignas(8) CloneNode : public NodeInstance {
 public:
  NodeInputLink input;
  NodeOutputLink forwardedOutput;
  std::vector<NodeOutputLink> clonedOutputs;
};

using ClonePoseNode = CloneNode<PosePointer>;

// Never destroyed; its entries come from the default heap, as the node types' do.
std::unordered_map<const DataType*, const NodeType*>& cloneTypes() {
  static platform::NoDestructor<std::unordered_map<const DataType*, const NodeType*>> table;
  return *table;
}

bool evaluateClone(NodeEvalContext& context, const ClonePoseNode& node) {
  if (!node.input.isLinked()) return false;
  PosePointer pose;
  // Without a pose the node fails before it writes any output.
  if (!context.getInputValue(node.input, &pose) || !pose) return false;
  // The forwarded output shares the pose with the input; no copy is made for it.
  context.setOutputValue(node.forwardedOutput, pose);
  AnimationEvalContext* animation = nodes::poseNodeContext(context).animation;
  for (const NodeOutputLink& cloned : node.clonedOutputs) {
    PosePointer copy = animation != nullptr ? animation->allocBehaviorPose(false) : nullptr;
    if (copy) {
      copy->copyFrom(*pose);
      context.setOutputValue(cloned, copy);
      continue;
    }
    if (animation != nullptr)
      KYX_LOG_AS(logger::Level::Critical, kSource, "[ClonePoseNode] clone(): invalid pose from AnimationEvalContext");
    // A link that got no copy is still written, with a null pose, so its readers must check for
    // null. The node succeeds all the same.
    context.setOutputValue(cloned, PosePointer());
  }
  return true;
}

}  // namespace

void registerCloneNodeTypes() {
  using Node = ClonePoseNode;
  NodeTypeMembers members;
  members.name = "clonePose";
  members.inputs.emplace_back("input", dataTypeOf<PosePointer>, KYX_NODE_MEMBER_OFFSET(Node, input));
  NodeTypeOutput forwarded("forwardedOutput", dataTypeOf<PosePointer>, KYX_NODE_MEMBER_OFFSET(Node, forwardedOutput));
  forwarded.deprecatedNames = {"output1"};
  members.outputs.push_back(std::move(forwarded));
  NodeTypeOutput cloned("clonedOutputs", dataTypeOf<PosePointer>, -1);
  cloned.deprecatedNames = {"output2"};
  // The links live in a vector, so they are reached through the array access, which takes the
  // offset of the vector itself.
  cloned.array = vectorArrayAccess<NodeOutputLink>(KYX_NODE_MEMBER_OFFSET(Node, clonedOutputs));
  members.outputs.push_back(std::move(cloned));
  const NodeType* registered = registerNodeClass<Node>(std::move(members), evaluateAs<Node, evaluateClone>);
  const mem::UntrackedScope untracked;
  // emplace keeps an existing entry, so a repeated registration leaves the first node type in the
  // table.
  if (dataTypeOf<PosePointer> != nullptr) cloneTypes().emplace(dataTypeOf<PosePointer>, registered);
}

const NodeType* findCloneNodeType(const DataType* type) {
  const auto found = cloneTypes().find(type);
  return found != cloneTypes().end() ? found->second : nullptr;
}

}  // namespace avatar::behavior
