#include "animation/layers/state_layer/StateMachineIds.h"

#include "sdk/animation/FacetLookup.h"
#include "sdk/animation/animation.h"
#include "string_table/string_table.h"

namespace animation {

std::uint64_t stateMachineStringId(std::string_view name) {
  if (Animation* service = findRunningAnimation()) return service->getStringId(name);
  static StringTable outsideSystem;
  return outsideSystem.getId(name);
}

}  // namespace animation
