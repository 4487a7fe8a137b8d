/*
 * Holds the non-template half of the rig node support: logging a port that failed to resolve, and
 * assembling a node type before handing it to the behaviour registry.
 */
#include "rig/nodes/rig_node_support.h"

#include <cstddef>

#include "behavior/node_type_registry.h"
#include "rig/nodes/rig_node_log.h"

namespace runtime_rig::nodes {

// Returns false on every path, so a compile hook can log and abort in a single return statement.
bool reportUnresolved(const NodeInstance& node, const void* member) {
  const avatar::behavior::NodeType* type = node.nodeType();
  if (type == nullptr) return false;
  const auto offset = static_cast<std::int32_t>(static_cast<const std::byte*>(member) -
                                                reinterpret_cast<const std::byte*>(&node));
  for (const auto& input : type->inputs) {
    // A port may sit at the offset itself or be backed by an array or keyed container there.
    // "var", for example, has memberOffset -1 and matches through keyed.memberOffset.
    if (input.memberOffset == offset || input.array.memberOffset == offset || input.keyed.memberOffset == offset)
      RIG_NODES_LOG(logger::Level::Critical, "Failed to resolve input \"%s\"", input.name.c_str());
  }
  for (const auto& output : type->outputs) {
    if (output.memberOffset == offset)
      RIG_NODES_LOG(logger::Level::Critical, "Failed to resolve output \"%s\"", output.name.c_str());
  }
  return false;
}

void registerRigNodeType(avatar::behavior::NodeTypeMembers members, avatar::behavior::NodeType::Create create,
                         avatar::behavior::NodeType::Destroy destroy, std::int32_t size, std::int32_t alignment,
                         avatar::behavior::NodeType::Evaluate evaluate, const std::type_info& nodeClass) {
  avatar::behavior::NodeType type;
  type = std::move(members);
  type.create = create;
  type.destroy = destroy;
  type.instanceSize = size;
  type.instanceAlignment = alignment;
  type.evaluate = evaluate;
  avatar::behavior::registerNodeType(type, nodeClass);
}

}  // namespace runtime_rig::nodes
