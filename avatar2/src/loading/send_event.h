#pragma once

#include <any>
#include <utility>

#include "core/events/event_declaration.h"

namespace loading {

// Sends a copy of payload when the declaration registers and the registry makes an
// event of it; otherwise nothing is sent.
template <typename Payload>
void sendEvent(::events::EventDeclaration& declaration, Payload payload) {
  if (!declaration.ensureRegistered()) return;
  const ::events::Event event = declaration.newEvent(std::any(std::move(payload)));
  if (event.isValid()) declaration.send(event);
}

}  // namespace loading
