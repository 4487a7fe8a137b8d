#pragma once

#include <any>
#include <cstddef>
#include <optional>

#include "core/dyno/ids.h"
#include "core/dyno/type.h"

namespace events {

// A payload ready to go into an event: its holder and its payload id.
struct ConvertedPayload {
  std::any holder;
  dyno::SystemTypeId payloadTypeId;
};

// The value of the source type at bytes as a payload of the required dyno type:
// held as it is when the types agree, else converted (after a mismatch warning; a
// missing conversion gives the required type's default). None, after an error,
// when the required id is no type of the dyno domain.
std::optional<ConvertedPayload> convertToRequiredPayload(const dyno::Type& sourceType,
                                                         dyno::SystemTypeId required, const std::byte* bytes);

}  // namespace events
