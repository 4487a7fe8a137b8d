#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "assets/event_definitions_item.h"

namespace asset {

// The definitions of an event-definitions document checked against its schema, the
// first definition of a name winning; null (after "Json validation error: %s") for a
// document that breaks it, and without a message for one that defines no event.
std::shared_ptr<EventDefinitionsItem> parseEventDefinitions(const std::uint8_t* data, std::size_t size,
                                                            std::string_view name, std::uint32_t assetId);

}  // namespace asset
