#include "animation/state_machine/state_machine_ids.h"

#include "core/memory/allocator.h"
#include "platform/no_destructor.h"
#include "animation/service/facet_lookup.h"
#include "animation/service/animation.h"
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
