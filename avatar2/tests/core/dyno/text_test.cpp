/*
 * Fixes the exact text produced for type ids, values and escaped characters. Values go through the
 * builder registered for their type, reached by two helpers: one for arrays with a count, one for
 * a single value. Char output also depends on the escaping rules, which a table of cases checks on
 * their own.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

#include "core/dyno/escape.h"
#include "core/dyno/string_builder.h"
#include "core/dyno/type_text.h"
#include "dyno_fixture.h"

namespace {

using dyno::SystemId;
using dyno::TypeID;
using dyno_test::DomainTest;

TEST_F(DomainTest, TypeIdsPrintAsNamesOrRecords) {
  EXPECT_EQ(dyno::toString({TypeID::Float, SystemId::Dyno}), "float");
  // In a fresh domain 14 has no type yet, so the id prints as a record instead of a name.
  EXPECT_EQ(dyno::toString({dyno::typeIdAt(14), SystemId::Dyno}),
            "{\"typeId\": 14, \"systemId\": dyno}");
  EXPECT_EQ(dyno::toString({dyno::typeIdAt(5), SystemId::Math}),
            "{\"typeId\": 5, \"systemId\": math}");
  // Type 12 is float only within the Dyno system; under another system the number is printed.
  EXPECT_EQ(dyno::toString({TypeID::Float, static_cast<SystemId>(9)}),
            "{\"typeId\": 12, \"systemId\": system_id_out_of_range}");
}

// Writes count values of the type from the bytes with its registered builder.
std::string written(TypeID type, const void* bytes, std::uint16_t count) {
  std::ostringstream out;
  // The size stays 0, so the text must come from the type and count alone. The const_cast is there
  // because RawBlob holds a mutable pointer; the builder must only read through it.
  dyno::RawBlob value{static_cast<std::byte*>(const_cast<void*>(bytes)), 0, type};
  dyno::stringBuilderOf(type)->writeArray(out, value, count);
  return out.str();
}

std::string writtenOne(TypeID type, const void* bytes) {
  std::ostringstream out;
  dyno::stringBuilderOf(type)->write(out, {static_cast<std::byte*>(const_cast<void*>(bytes)), 0, type});
  return out.str();
}

TEST_F(DomainTest, PrimitiveBuildersWriteValues) {
  const std::uint8_t ff = 0xFF;
  EXPECT_EQ(writtenOne(TypeID::Int8, &ff), "-1");
  EXPECT_EQ(writtenOne(TypeID::Uint8, &ff), "255");
  const std::uint8_t bools[] = {1, 0};
  EXPECT_EQ(written(TypeID::Bool, bools, 2), "[true, false]");
  // An array of one prints bare, without brackets, and an empty one prints nothing.
  EXPECT_EQ(written(TypeID::Bool, bools, 1), "true");
  EXPECT_EQ(written(TypeID::Bool, bools, 0), "");
  const float floats[] = {100000000.0f, 1.5f, 0.1f, 1e-7f};
  // Floating-point text has six significant digits, as a stream gives by default, so 100000000
  // turns into 1e+08.
  EXPECT_EQ(written(TypeID::Float, floats, 4), "[1e+08, 1.5, 0.1, 1e-07]");
  const double doubles[] = {10000000.0};
  EXPECT_EQ(written(TypeID::Double, doubles, 1), "1e+07");
  const std::int64_t wide[] = {-9000000000, 7};
  EXPECT_EQ(written(TypeID::Int64, wide, 2), "[-9000000000, 7]");
  const std::uint16_t shorts[] = {65535};
  EXPECT_EQ(writtenOne(TypeID::Uint16, shorts), "65535");
  EXPECT_EQ(writtenOne(TypeID::Void, shorts), "ERROR");
  EXPECT_EQ(writtenOne(TypeID::Bit, shorts), "UNIMPLEMENTED");
}

// Quotes depend on the call: write adds none, writeArray uses single quotes for one char and
// double quotes otherwise, even for none. The trailing zero byte of the four is dropped.
TEST_F(DomainTest, CharBuilderQuotesAndEscapes) {
  const char text[] = {'a', '\t', 'b', '\0'};
  EXPECT_EQ(written(TypeID::Char, text, 4), "\"a\\tb\"");
  const char two = 2;
  EXPECT_EQ(writtenOne(TypeID::Char, &two), "\\u0002");
  EXPECT_EQ(written(TypeID::Char, text, 1), "'a'");
  EXPECT_EQ(written(TypeID::Char, text, 0), "\"\"");
  const char quote = '\'';
  EXPECT_EQ(written(TypeID::Char, &quote, 1), "'\\''");
}

TEST_F(DomainTest, SecondBuilderForATypeIsNotEntered) {
  const auto* first = dyno::stringBuilderOf(TypeID::Int8);
  EXPECT_FALSE(dyno::registerStringBuilder(TypeID::Int8, nullptr));
  EXPECT_EQ(dyno::stringBuilderOf(TypeID::Int8), first);
  EXPECT_EQ(dyno::stringBuilderOf(dyno::typeIdAt(14)), nullptr);
}

struct EscapeCase {
  std::string input;
  std::string character;  // writeEscapedChar of the first byte
  std::string string;     // writeEscapedString of all bytes
};

TEST(EscapeTest, CharactersAreWrittenOrEscaped) {
  // The explicit length 5 keeps the zero bytes in the string. The one between x and y is escaped,
  // the two at the end are left out.
  const EscapeCase cases[] = {
      {"a", "a", "a"},
      {"\"", "\\\"", "\\\""},
      {"\\", "\\\\", "\\\\"},
      {"\a", "\\a", "\\a"},
      {"\r", "\\r", "\\r"},
      {"\x01", "\\u0001", "\\u0001"},
      {"\x1F", "\\u001F", "\\u001F"},
      {"\x7F", "\\u007F", "\\u007F"},
      {"\xE9", "\\u00E9", "\\u00E9"},
      {std::string("x\0y\0\0", 5), "x", "x\\u0000y"},
      {"it's \"ok\"\n", "i", "it\\'s \\\"ok\\\"\\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    std::ostringstream character;
    // Bytes from 0x7F up are escaped by their unsigned value: 0xE9 gives 00E9, with no sign
    // extension.
    dyno::writeEscapedChar(character, c.input[0]);
    EXPECT_EQ(character.str(), c.character);
    std::ostringstream string;
    dyno::writeEscapedString(string, c.input.data(), c.input.size());
    EXPECT_EQ(string.str(), c.string);
  }
}

}  // namespace
