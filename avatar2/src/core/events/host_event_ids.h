#pragma once

#include <string_view>

#include "core/events/event.h"

// Event ids handed in by the host, checked against the running event system's
// string table before any use.
namespace events {

// The id itself when the string table issued it, else 0 (which names no event).
EventId normalizeEventId(EventId id);
// The name behind an issued id; empty for any other.
std::string_view issuedEventName(EventId id);

}  // namespace events
