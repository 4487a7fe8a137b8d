/*
 * Finds a node's state offset member by adding its type's byte offset to the object's own address.
 */
#include "behavior/node_instance.h"

#include "behavior/node_type.h"

namespace avatar::behavior {

std::int32_t* NodeInstance::stateOffset() {
  if (nodeType_ == nullptr || nodeType_->stateOffsetMember == -1) return nullptr;
  return reinterpret_cast<std::int32_t*>(reinterpret_cast<std::byte*>(this) + nodeType_->stateOffsetMember);
}

}  // namespace avatar::behavior
