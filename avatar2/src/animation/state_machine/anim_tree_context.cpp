#include "animation/state_machine/anim_tree_context.h"

namespace animation {

float AnimTreeContext::getFloatParameter(std::uint64_t id) const {
  auto found = floatParameters_.find(id);
  return found == floatParameters_.end() ? 0.0f : found->second;
}

const std::string* AnimTreeContext::getNameParameter(std::uint64_t id) const {
  auto found = nameParameters_.find(id);
  return found == nameParameters_.end() ? nullptr : &found->second;
}

}  // namespace animation
