#include "behavior/node_eval_context.h"
#include "core/events/event_registry.h"
#include "core/events/event_sink.h"
#include "core/events/event_system.h"

namespace avatar::behavior {

// A state machine enters its state graphs with its instance as their graph context; the
// instance is an event handler first (its own base chain starts there).
void NodeEvalContext::sendEvent(std::uint64_t eventId) {
  void* graphContext = currentGraphContext();
  if (graphContext == nullptr) return;
  ::events::EventRegistry* registry = ::events::getEventRegistry();
  if (registry == nullptr) return;
  const ::events::Event event = registry->newEvent(eventId);
  static_cast<::events::IEventHandler*>(graphContext)->handle(event);
}

}  // namespace avatar::behavior
