#include "animation/layers/state_layer/StateMachineIds.h"

#include "core/memory/allocator.h"
#include "platform/no_destructor.h"
#include "sdk/animation/FacetLookup.h"
#include "sdk/animation/animation.h"
#include "core/names/string_table.h"

namespace animation {

std::uint64_t stateMachineStringId(std::string_view name) {
  if (Animation* service = findRunningAnimation()) return service->getStringId(name);
  // Ids stay valid to the process's end: never destroyed, its names from the default heap.
  static platform::NoDestructor<StringTable> outsideSystem;
  const mem::UntrackedScope untracked;
  return outsideSystem->getId(name);
}

}  // namespace animation
