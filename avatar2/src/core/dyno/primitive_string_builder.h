#pragma once

#include <cstdint>
#include <ostream>
#include <type_traits>

#include "core/dyno/escape.h"
#include "core/dyno/numeric_cast.h"
#include "core/dyno/primitive_tags.h"
#include "core/dyno/string_builder.h"

namespace dyno {

// Writes values of a primitive type: numbers in decimal (8-bit integers as numbers,
// not characters), floating values in the stream's default format, "char" values
// escaped and quoted.
template <typename Tag>
class PrimitiveStringBuilder final : public IStringBuilder {
 public:
  void write(std::ostream& out, const RawBlob& value) const override { writeOne(out, value.data); }

  void writeArray(std::ostream& out, const RawBlob& value, std::uint16_t count) const override {
    if constexpr (std::is_same_v<Tag, Char>) {
      const auto* characters = reinterpret_cast<const char*>(value.data);
      if (count == 1) {
        out << '\'';
        writeEscapedChar(out, characters[0]);
        out << '\'';
      } else {
        out << '"';
        writeEscapedString(out, characters, count);
        out << '"';
      }
    } else {
      if (count > 1) out << '[';
      for (std::size_t i = 0; i < count; ++i) {
        if (i != 0) out << ", ";
        writeOne(out, value.data + i * Tag::size);
      }
      if (count > 1) out << ']';
    }
  }

 private:
  static void writeOne(std::ostream& out, const std::byte* bytes) {
    using Held = typename Tag::Held;
    if constexpr (std::is_same_v<Tag, Void>) {
      out << "ERROR";
    } else if constexpr (std::is_same_v<Tag, Bit>) {
      out << "UNIMPLEMENTED";
    } else if constexpr (std::is_same_v<Held, bool>) {
      out << (loadValue<bool>(bytes) ? "true" : "false");
    } else if constexpr (std::is_same_v<Held, char>) {
      writeEscapedChar(out, loadValue<char>(bytes));
    } else if constexpr (sizeof(Held) == 1) {
      out << static_cast<int>(loadValue<Held>(bytes));
    } else {
      out << loadValue<Held>(bytes);
    }
  }
};

}  // namespace dyno
