/*
 * Pins down the records of the built-in data types: lookup names, sizes, alignments, conversions,
 * defaults, equality and texts. The checks go through the functions stored in a type's record, not
 * through the C++ type's own operators. The fixture's helpers turn typed values into the untyped
 * pointers those functions take. Two tests register types again, to see what a record keeps and
 * what it replaces.
 */
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "behavior/builtin_data_types.h"
#include "behavior/data_type.h"
#include "behavior/register_value_type.h"
#include "behavior/value_types.h"
#include "behavior_fixture.h"
#include "log_capture.h"
#include "test_nodes.h"

namespace {

using namespace avatar::behavior;

class ValueTypesTest : public behavior_test::BehaviorTest {
 protected:
  // T picks both the record and the pointer handed to it, so the untyped call cannot mix two
  // types.
  template <typename T>
  static std::string text(const T& value) {
    return dataTypeOf<T>->toString(&value);
  }
  template <typename T>
  static bool equal(const T& a, const T& b) {
    return dataTypeOf<T>->equals(&a, &b);
  }
  template <typename T>
  static T sharedDefault() {
    // A null source asks for the type's default. The value is copied out before the temporary
    // shared pointer goes away at the end of the statement.
    return *static_cast<const T*>(dataTypeOf<T>->makeShared(nullptr).get());
  }
};

TEST_F(ValueTypesTest, TypesAreFoundByTheirLowerCasedNames) {
  // Only the first letter is lowered: subGraphDef and optionalBool keep their inner capitals. The
  // lookup itself is case-sensitive, so "Bool" finds nothing.
  EXPECT_EQ(findDataType("bool"), dataTypeOf<bool>);
  EXPECT_EQ(findDataType("Bool"), nullptr);
  EXPECT_EQ(findDataType("optionalBool"), dataTypeOf<std::optional<bool>>);
  EXPECT_EQ(findDataType("subGraphDef"), dataTypeOf<SubGraphDefIndex>);
  EXPECT_EQ(findDataType("spanFloat"), dataTypeOf<SpanFloat>);
  EXPECT_EQ(findDataType("noSuchType"), nullptr);
}

TEST_F(ValueTypesTest, SizesAndAlignmentsFollowTheRepresentations) {
  struct Case {
    const char* name;
    int size;
    int alignment;
  };
  // An optional adds a flag and pads to the value's alignment: optionalFloat is 4 + 1 bytes padded
  // to 8, optionalVec3f 16 + 1 padded to 32. A vec3f fills 16 bytes, not 12. The string size
  // depends on the standard library; libc++, for one, uses 24 bytes on 64-bit platforms.
  const Case cases[] = {
      {"uninitialized", -1, -1}, {"runtimeResolved", -1, -1}, {"null", 0, 0},       {"bool", 1, 1},
      {"float", 4, 4},           {"int32", 4, 4},             {"int64", 8, 8},      {"vec2f", 8, 8},
      {"vec3f", 16, 16},         {"vec4f", 16, 16},           {"quat", 16, 16},     {"transform", 48, 16},
      {"string", 32, 8},         {"subGraphDef", 2, 2},       {"spanFloat", 16, 8}, {"optionalBool", 2, 1},
      {"optionalFloat", 8, 4},   {"optionalInt64", 16, 8},    {"optionalVec3f", 32, 16},
      {"optionalTransform", 64, 16}, {"optionalString", 40, 8}, {"optionalSubGraphDef", 4, 2},
      {"optionalSpanFloat", 24, 8},
  };
  for (const Case& c : cases) {
    const DataType* type = findDataType(c.name);
    ASSERT_NE(type, nullptr) << c.name;
    EXPECT_EQ(type->size, c.size) << c.name;
    EXPECT_EQ(type->alignment, c.alignment) << c.name;
  }
  EXPECT_TRUE(dataTypeOf<RuntimeResolvedValue>->isAbstract());
  // Having the same record on both sides is not enough: the runtime-resolved and null types do not
  // convert even to themselves. Float converts to itself, but not to int32 or to its own optional.
  EXPECT_FALSE(dataTypeOf<RuntimeResolvedValue>->canConvertTo(dataTypeOf<RuntimeResolvedValue>));
  EXPECT_FALSE(dataTypeOf<NullValue>->canConvertTo(dataTypeOf<NullValue>));
  EXPECT_TRUE(dataTypeOf<float>->canConvertTo(dataTypeOf<float>));
  EXPECT_FALSE(dataTypeOf<float>->canConvertTo(dataTypeOf<std::int32_t>));
  EXPECT_FALSE(dataTypeOf<float>->canConvertTo(dataTypeOf<std::optional<float>>));
  EXPECT_FALSE(dataTypeOf<Vec3f>->isMutableReference);
}

TEST_F(ValueTypesTest, ARepeatedRegistrationKeepsTheRecordAndTakesTheLatestFunctions) {
  DataType description;
  description.name = "probeValue";
  description.size = 4;
  description.alignment = 4;
  const DataType* first = registerDataType(description);
  // The second description asks for 12 bytes, yet the record keeps its address and its size of 4.
  description.size = 12;
  EXPECT_EQ(registerDataType(description), first);
  EXPECT_EQ(first->size, 4);

  // "ProbeValue" is lowered to "probeValue" and so meets the record above. The size stays 4
  // although an int16 has 2 bytes, while makeShared now comes from this registration and copies
  // the 7.
  const DataType* record = registerValueType<std::int16_t>("ProbeValue", 1);
  EXPECT_EQ(record, first);
  EXPECT_EQ(record->size, 4);
  const std::int16_t seven = 7;
  EXPECT_EQ(*static_cast<const std::int16_t*>(record->makeShared(&seven).get()), 7);
}

TEST_F(ValueTypesTest, SharedDefaults) {
  const Quat identity = sharedDefault<Quat>();
  EXPECT_EQ(identity, Quat(0, 0, 0, 1));
  const math::Transform transform = sharedDefault<math::Transform>();
  EXPECT_EQ(transform.rotation.w, 1.0f);
  EXPECT_EQ(transform.translation, glm::vec4(0.0f));
  // The shared default is not the same as a default-constructed Transform: its scale is 0 here,
  // while math::Transform() prints a scale of 1 in the Texts test.
  EXPECT_EQ(transform.scale, glm::vec4(0.0f));
  EXPECT_EQ(sharedDefault<SubGraphDefIndex>().index, -1);
  EXPECT_EQ(sharedDefault<float>(), 0.0f);
  EXPECT_FALSE(sharedDefault<std::optional<float>>().has_value());
  EXPECT_TRUE(sharedDefault<SpanFloat>().empty());

  float floats[3] = {1, 2, 3};
  const SpanFloat span(floats);
  // Sharing a span copies the view and not its elements, so the array has to outlive the shared
  // value.
  EXPECT_EQ(static_cast<const SpanFloat*>(dataTypeOf<SpanFloat>->makeShared(&span).get())->data(), floats);
}

TEST_F(ValueTypesTest, Equality) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // A comparison of bytes would fail this check and the next: one NaN has equal bytes, and the two
  // zeros differ in their sign bit.
  EXPECT_FALSE(equal(nan, nan));
  EXPECT_TRUE(equal(-0.0f, 0.0f));
  EXPECT_TRUE(equal(std::optional<float>(), std::optional<float>()));
  EXPECT_FALSE(equal(std::optional<float>(), std::optional<float>(0.0f)));
  EXPECT_TRUE(equal(std::string("abc"), std::string("abc")));
  EXPECT_FALSE(equal(std::string("abc"), std::string("abd")));
  EXPECT_TRUE(equal(std::string(), std::string()));

  Vec3f a(1, 2, 3);
  Vec3f b(1, 2, 3);
  reinterpret_cast<float*>(&b)[3] = 9.0f;  // the padding lane
  EXPECT_TRUE(equal(a, b));

  // The fourth lanes of translation and scale take no part.
  math::Transform t;
  math::Transform u;
  u.translation.w = 0.0f;
  u.scale.w = 3.0f;
  EXPECT_TRUE(equal(t, u));
  u.scale.z = 2.0f;
  EXPECT_FALSE(equal(t, u));
  // The equality function may be empty, as for these two types, so a caller has to test it before
  // the call.
  EXPECT_FALSE(dataTypeOf<SpanFloat>->equals);
  EXPECT_FALSE(dataTypeOf<SubGraphDefIndex>->equals);
}

TEST_F(ValueTypesTest, Texts) {
  // Scalar floats are written with six fixed decimals, so 1e-7 shows as zero. Vectors use the
  // shorter stream format, which gives 0.5 and 2e+06.
  EXPECT_EQ(text(0.5f), "0.500000");
  EXPECT_EQ(text(1e-7f), "0.000000");
  EXPECT_EQ(text(-2.0f), "-2.000000");
  EXPECT_EQ(text(true), "1");
  EXPECT_EQ(text(false), "0");
  EXPECT_EQ(text(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
  EXPECT_EQ(text(std::int32_t{-42}), "-42");
  EXPECT_EQ(text(std::string("walk")), "walk");
  EXPECT_EQ(text(Vec3f(1, 0.5f, -2)), "[1, 0.5, -2]");
  EXPECT_EQ(text(Vec2f(0.1f, 2e6f)), "[0.1, 2e+06]");
  EXPECT_EQ(text(Vec4f(1, 2, 3, 4)), "[1, 2, 3, 4]");
  EXPECT_EQ(text(Quat()), "[0, 0, 0, 1]");
  // Three equal scale lanes are written as one number; 1, 2, 1 further down is written as a list.
  EXPECT_EQ(text(math::Transform()), "{\"rotation\": [0, 0, 0, 1], \"position\": [0, 0, 0], \"scale\": 1}");
  math::Transform scaled;
  scaled.scale = glm::vec4(1, 2, 1, 1);
  EXPECT_EQ(text(scaled), "{\"rotation\": [0, 0, 0, 1], \"position\": [0, 0, 0], \"scale\": [1, 2, 1]}");
  // NaN is not equal to itself, so three NaN lanes do not count as uniform and the list form is
  // used. Only the opening bracket is looked for, since the text of a NaN can vary.
  scaled.scale = glm::vec4(std::numeric_limits<float>::quiet_NaN());
  EXPECT_NE(text(scaled).find("\"scale\": ["), std::string::npos);
  // Optionals and spans give an empty text, even when they hold a value.
  EXPECT_EQ(text(std::optional<float>(1.0f)), "");
  EXPECT_EQ(text(SpanFloat()), "");
  EXPECT_EQ(dataTypeOf<Vec3f>->toStringFunction(nullptr), "NULL");
}

TEST_F(ValueTypesTest, ASecondStartRefusesTheStreamTextsOnce) {
  LogCapture log;
  const DataType* before = dataTypeOf<Vec3f>;
  registerBuiltinDataTypes();
  EXPECT_EQ(dataTypeOf<Vec3f>, before);
  std::vector<std::string> refused;
  for (const std::string& line : log.texts(logger::Level::Error))
    if (line.find("To string function already registered") != std::string::npos) refused.push_back(line);
  // Vec2f is refused first and transform last, so another type with a stream text would change
  // this count and perhaps the order.
  ASSERT_EQ(refused.size(), 5u);
  EXPECT_NE(refused[0].find("vec2f"), std::string::npos);
  EXPECT_NE(refused[4].find("transform"), std::string::npos);
  EXPECT_EQ(text(Vec3f(1, 2, 3)), "[1, 2, 3]");
}

}  // namespace
