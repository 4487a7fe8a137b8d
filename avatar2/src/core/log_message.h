#pragma once

#include <string>

#include "core/events/event.h"

namespace logger::events {

// Payload of "OnWarning" and "OnError": a copy of the logged text.
struct LogMessage {
  std::string message;
};

inline constexpr dyno::SystemTypeId kLogMessagePayload =
    ::events::cppPayloadTypeId(::events::CppPayloadType::LogMessage);

}  // namespace logger::events
