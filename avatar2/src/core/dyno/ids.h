#pragma once

#include <cstddef>
#include <cstdint>

namespace dyno {

// The number of a type: the index of its record in the type table. 0 to 13 are the
// primitives; every further type takes the next number in order of creation.
enum class TypeID : std::uint16_t {
  Void = 0,
  Bit = 1,
  Bool = 2,
  Char = 3,
  Int8 = 4,
  Uint8 = 5,
  Int16 = 6,
  Uint16 = 7,
  Int32 = 8,
  Uint32 = 9,
  Int64 = 10,
  Uint64 = 11,
  Float = 12,
  Double = 13,
  None = 0xFFFF,
};

enum class SystemId : std::uint8_t {
  Invalid = 0,
  Dyno = 1,
  Math = 2,
  Behavior = 3,
  SdkCpp = 4,
};

// A type number qualified by the system that assigned it; only numbers of system
// Dyno index the dyno type table.
struct SystemTypeId {
  TypeID typeId = TypeID::Void;
  SystemId systemId = SystemId::Invalid;

  bool operator==(const SystemTypeId&) const = default;
};

using NameId = std::uint16_t;
using FieldKey = std::uint16_t;

// "None" for a name id, field key or type number; also the end of every 16-bit range.
inline constexpr std::uint16_t kNoId = 0xFFFF;
// The most bytes one value, field or structure may cover.
inline constexpr std::size_t kMaxExtent = 0xFFFF;

constexpr std::uint16_t indexOf(TypeID type) { return static_cast<std::uint16_t>(type); }
constexpr TypeID typeIdAt(std::size_t index) { return static_cast<TypeID>(index); }

}  // namespace dyno
