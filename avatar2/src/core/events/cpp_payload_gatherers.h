#pragma once

#include <any>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <typeindex>
#include <unordered_map>

#include "core/dyno/ids.h"

// The runtime's own payload values written out as bytes for the host: vectors,
// quaternions, transforms and matrices, each with its type number of system sdk_cpp.
namespace events {

struct GatheredPayload {
  std::array<std::byte, 64> bytes{};
  std::uint16_t size = 0;
  dyno::TypeID typeNumber = dyno::TypeID::Void;
};

// Writes out the holder's value; a holder of another type than the gatherer's is fatal.
using PayloadGatherer = GatheredPayload (*)(const std::any& holder);

// By the held native type; built once when the library loads.
extern const std::unordered_map<std::type_index, PayloadGatherer>& cppPayloadGatherers;

// The gatherer's bytes for a holder whose type has one; none for any other.
std::optional<GatheredPayload> gatherCppPayload(const std::any& holder);

}  // namespace events
