/*
 * Checks how the "default" entries of a JSON type definition become the bytes of the type's
 * default value. The tests read definitions through JsonTest and then look at fixed offsets in
 * those bytes, so the offsets follow from the sizes and alignments of the fields before them.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "json_fixture.h"

namespace {

using dyno::TypeID;
using dyno_test::JsonTest;

TEST_F(JsonTest, StringDefaultsFillOrOverflow) {
  const auto types = readTypes(R"({"S": {"five": {"type": "char", "size": 5, "default": "abc"},
      "two": {"type": "char", "size": 2, "default": "abc"}}})");
  ASSERT_EQ(types.size(), 1u);
  // The length is given because a plain literal would end at the first of the two padding zeros.
  EXPECT_EQ(defaultBytes(types[0], 0, 5), std::string("abc\0\0", 5));
  EXPECT_EQ(defaultBytes(types[0], 5, 2), "ab");
  EXPECT_TRUE(log.contains("Json::JSON string overflow (3 > 2) for string abc"));

  // With a numeric type, a string fills one element per character: 'A' becomes 65 and the
  // remaining elements are 0.
  const auto numbers = readTypes(R"({"N": {"codes": {"type": "int16", "size": 3, "default": "A"}}})");
  EXPECT_EQ(defaultAt<std::int16_t>(numbers[0], 0), 65);
  EXPECT_EQ(defaultAt<std::int16_t>(numbers[0], 2), 0);
}

TEST_F(JsonTest, ArrayAndScalarDefaultsFillEveryElement) {
  const auto types = readTypes(R"({"A": {
      "short": {"type": "int32", "size": 3, "default": [7]},
      "long": {"type": "uint8", "size": 2, "default": [1, 2, 3]},
      "same": {"type": "float", "size": 3, "default": 2.5},
      "flags": {"type": "bool", "size": 2, "default": true},
      "wrapped": {"type": "uint8", "default": 300}}})");
  ASSERT_EQ(types.size(), 1u);
  EXPECT_EQ(defaultAt<std::int32_t>(types[0], 0), 7);
  EXPECT_EQ(defaultAt<std::int32_t>(types[0], 4), 0);
  EXPECT_EQ(defaultAt<std::int32_t>(types[0], 8), 0);
  EXPECT_EQ(defaultBytes(types[0], 12, 2), "\x01\x02");
  // "short" ends at 12 and "long" at 14, so the float is aligned up to 16. Its single default is
  // repeated, which makes offset 24, the third element, 2.5 as well.
  EXPECT_EQ(defaultAt<float>(types[0], 16), 2.5f);
  EXPECT_EQ(defaultAt<float>(types[0], 24), 2.5f);
  EXPECT_EQ(defaultBytes(types[0], 28, 2), "\x01\x01");
  // 300 does not fit a uint8 and wraps to 300 - 256 = 44.
  EXPECT_EQ(defaultAt<std::uint8_t>(types[0], 30), 44);
}

TEST_F(JsonTest, ObjectDefaultsAreReadByFieldName) {
  const auto types = readTypes(R"([
      {"name": "Vec", "fields": {"x": 1.0, "y": 2.0}},
      {"name": "Other", "fields": {"z": 1}},
      {"name": "Holder", "fields": {
          "v": {"type": "Vec", "size": 2, "default": {"y": 5.0, "z": 1, "w": 2}},
          "plain": {"type": "Vec"}}}])");
  ASSERT_EQ(types.size(), 3u);
  const auto holder = types[2];
  // An object default starts from zeros: x is not named, so it is 0 and not the 1.0 that Vec
  // declares. The object is applied to both elements, hence y at 4 and 12.
  EXPECT_EQ(defaultAt<float>(holder, 0), 0.0f);
  EXPECT_EQ(defaultAt<float>(holder, 4), 5.0f);
  EXPECT_EQ(defaultAt<float>(holder, 12), 5.0f);
  // A field without a default of its own takes its type's default.
  EXPECT_EQ(defaultAt<float>(holder, 16), 1.0f);
  EXPECT_EQ(defaultAt<float>(holder, 20), 2.0f);
  // The two messages differ because "z" is known as a field name from Other, while "w" belongs to
  // no type.
  EXPECT_TRUE(log.contains("Json::w is not a recognized field name"));
  EXPECT_TRUE(log.contains("Json::z is not a field on Vec"));
}

// The type is still created with the field left at 0; 7 is Jansson's type number for null.
TEST_F(JsonTest, NullDefaultIsUnsupported) {
  const auto types = readTypes(R"({"S": {"f": {"type": "int32", "default": null}}})");
  ASSERT_EQ(types.size(), 1u);
  EXPECT_EQ(defaultAt<std::int32_t>(types[0], 0), 0);
  EXPECT_TRUE(log.contains("Json::Unsupported JSON node type 7"));
}

TEST_F(JsonTest, ReadValueFillsAValueByFieldName) {
  const auto types = readTypes(R"({"Vec": {"x": 1.0, "y": 2.0}})");
  const std::string text = R"({"y": 9.5})";
  auto reader = dyno::createJsonReader(text.data(), text.size());
  std::array<float, 2> value{3.0f, 4.0f};
  reader->readValue(dyno::getType(types[0]),
                    {reinterpret_cast<std::byte*>(value.data()), sizeof value, types[0]});
  // readValue touches just the members in the text: x keeps the caller's 3.0 and does not fall
  // back to the type's default 1.0.
  EXPECT_EQ(value, (std::array<float, 2>{3.0f, 9.5f}));
}

}  // namespace
