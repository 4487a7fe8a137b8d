#pragma once

#include "core/events/event_registry.h"
#include "core/names/string_table.h"

// The parts of the event system that the event exports use. The event system runs
// whenever an export has passed its frame's initialisation check; should it not, these
// throw and the export answers Unknown.
namespace events {

StringTable& stringTable();
events::EventRegistry& mainRegistry();
events::EventRegistry& definedRegistry();

}  // namespace events
