#pragma once

#include <cstdint>
#include <tuple>

#include "core/dyno/ids.h"

namespace dyno {

// The tag of each primitive type: its number, name, size and alignment, and the
// native type it holds in a type-erased holder (void for "void" and "bit").
template <TypeID Number, typename HeldType, std::uint16_t Size>
struct PrimitiveTag {
  static constexpr TypeID id = Number;
  static constexpr std::uint16_t size = Size;
  static constexpr std::uint16_t alignment = Size;
  using Held = HeldType;
};

struct Void : PrimitiveTag<TypeID::Void, void, 0> { static constexpr const char* name = "void"; };
struct Bit : PrimitiveTag<TypeID::Bit, void, 0> { static constexpr const char* name = "bit"; };
struct Bool : PrimitiveTag<TypeID::Bool, bool, 1> { static constexpr const char* name = "bool"; };
struct Char : PrimitiveTag<TypeID::Char, char, 1> { static constexpr const char* name = "char"; };
struct Int8 : PrimitiveTag<TypeID::Int8, std::int8_t, 1> { static constexpr const char* name = "int8"; };
struct Uint8 : PrimitiveTag<TypeID::Uint8, std::uint8_t, 1> { static constexpr const char* name = "uint8"; };
struct Int16 : PrimitiveTag<TypeID::Int16, std::int16_t, 2> { static constexpr const char* name = "int16"; };
struct Uint16 : PrimitiveTag<TypeID::Uint16, std::uint16_t, 2> { static constexpr const char* name = "uint16"; };
struct Int32 : PrimitiveTag<TypeID::Int32, std::int32_t, 4> { static constexpr const char* name = "int32"; };
struct Uint32 : PrimitiveTag<TypeID::Uint32, std::uint32_t, 4> { static constexpr const char* name = "uint32"; };
struct Int64 : PrimitiveTag<TypeID::Int64, std::int64_t, 8> { static constexpr const char* name = "int64"; };
struct Uint64 : PrimitiveTag<TypeID::Uint64, std::uint64_t, 8> { static constexpr const char* name = "uint64"; };
struct Float : PrimitiveTag<TypeID::Float, float, 4> { static constexpr const char* name = "float"; };
struct Double : PrimitiveTag<TypeID::Double, double, 8> { static constexpr const char* name = "double"; };

// In type-number order.
using Primitives = std::tuple<Void, Bit, Bool, Char, Int8, Uint8, Int16, Uint16, Int32, Uint32,
                              Int64, Uint64, Float, Double>;
// The destinations of the numeric conversions: every primitive but "void", "bit" and
// "char" ("char" converts to them, nothing converts to it).
using NumericDestinations = std::tuple<Bool, Int8, Uint8, Int16, Uint16, Int32, Uint32, Int64,
                                       Uint64, Float, Double>;

}  // namespace dyno
