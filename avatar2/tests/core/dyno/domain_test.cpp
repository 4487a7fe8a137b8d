/*
 * Pins down what a freshly initialised domain contains and how it starts and stops. The DomainTest
 * cases run with the domain up and check the 14 primitive types, the value conversions between
 * them and their std::any adapters. The DomainLifecycleTest cases start from a domain that is down
 * and call initialize and shutdown themselves, so each must leave it down for the next test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "core/dyno/domain.h"
#include "core/dyno/domain_error.h"
#include "core/dyno/field_keys.h"
#include "core/dyno/string_builder.h"
#include "dyno_fixture.h"

namespace {

using dyno::TypeID;
using dyno_test::DomainTest;
using dyno_test::LogCapture;

struct PrimitiveCase {
  TypeID number;
  const char* name;
  std::uint16_t size;
};

TEST_F(DomainTest, PrimitivesHaveTheirNumbersNamesAndSizes) {
  const PrimitiveCase cases[] = {
      {TypeID::Void, "void", 0},     {TypeID::Bit, "bit", 0},       {TypeID::Bool, "bool", 1},
      {TypeID::Char, "char", 1},     {TypeID::Int8, "int8", 1},     {TypeID::Uint8, "uint8", 1},
      {TypeID::Int16, "int16", 2},   {TypeID::Uint16, "uint16", 2}, {TypeID::Int32, "int32", 4},
      {TypeID::Uint32, "uint32", 4}, {TypeID::Int64, "int64", 8},   {TypeID::Uint64, "uint64", 8},
      {TypeID::Float, "float", 4},   {TypeID::Double, "double", 8},
  };
  // These 14 take the indices 0 to 13, so the first type or name added later gets 14. Other tests
  // rely on that number.
  ASSERT_EQ(dyno::typeCount(), 14u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const dyno::Type* type = dyno::tryGetType(c.number);
    ASSERT_NE(type, nullptr);
    EXPECT_STREQ(type->name(), c.name);
    // For a primitive the name id, the type number and the field key are the same index.
    EXPECT_EQ(type->nameId(), dyno::indexOf(c.number));
    EXPECT_EQ(type->size(), c.size);
    EXPECT_EQ(type->alignment(), c.size);
    EXPECT_EQ(type->stride(), c.size);
    EXPECT_FALSE(type->defaultValue().has_value());
    // A primitive's layout describes the type itself as its one field.
    ASSERT_EQ(type->layout().fields.size(), 1u);
    EXPECT_EQ(type->layout().fields[0].fieldType, c.number);
    EXPECT_EQ(dyno::findFieldKey(type->nameId()), dyno::indexOf(c.number));
    EXPECT_EQ(dyno::findTypeByName(c.name, std::strlen(c.name)), type);
    EXPECT_NE(dyno::stringBuilderOf(c.number), nullptr);
  }
  // Index 14 is one past the last primitive, and tryGetType answers null for it.
  EXPECT_EQ(dyno::tryGetType(dyno::typeIdAt(14)), nullptr);
  EXPECT_EQ(dyno::getType(TypeID::Void).findConversion(TypeID::Bool), nullptr);
  EXPECT_EQ(dyno::getType(TypeID::Bool).findConversion(TypeID::Char), nullptr);
  EXPECT_EQ(dyno::getType(TypeID::Int32).findConversion(TypeID::Bit), nullptr);
}

// Converts a native value between two primitives through the domain.
template <typename To, typename From>
To convert(TypeID from, TypeID to, From value) {
  // The C++ type of the argument must match the TypeID, since sizeof value becomes the size of the
  // source view: 2.5 goes with Double, 0.0f with Float, and Bool is passed as a std::uint8_t.
  To result{};
  dyno::getType(from).convertValue({reinterpret_cast<std::byte*>(&value), sizeof value, from},
                                   {reinterpret_cast<std::byte*>(&result), sizeof result, to}, to);
  return result;
}

TEST_F(DomainTest, PrimitiveConversionsAreValueConversions) {
  EXPECT_EQ(convert<std::uint8_t>(TypeID::Double, TypeID::Bool, 2.5), 1);
  // NaN compares unequal to zero, so it counts as true.
  EXPECT_EQ(convert<std::uint8_t>(TypeID::Double, TypeID::Bool, std::nan("")), 1);
  EXPECT_EQ(convert<std::uint8_t>(TypeID::Float, TypeID::Bool, 0.0f), 0);
  EXPECT_EQ(convert<std::int16_t>(TypeID::Char, TypeID::Int16, char(-1)), -1);
  // The sign is carried along when a char is widened: -1 becomes 65535 in 16 unsigned bits.
  EXPECT_EQ(convert<std::uint16_t>(TypeID::Char, TypeID::Uint16, char(-1)), 65535);
  EXPECT_EQ(convert<std::int32_t>(TypeID::Float, TypeID::Int32, 3.99f), 3);
  EXPECT_EQ(convert<std::int32_t>(TypeID::Float, TypeID::Int32, -3.99f), -3);
  // Integers wrap where floating values saturate: 300 - 256 = 44.
  EXPECT_EQ(convert<std::uint8_t>(TypeID::Int32, TypeID::Uint8, 300), 44);
  EXPECT_EQ(convert<double>(TypeID::Bool, TypeID::Double, std::uint8_t{1}), 1.0);
  // 2^63 has the top bit set, so a conversion that went through a signed integer would come out
  // negative.
  EXPECT_EQ(convert<float>(TypeID::Uint64, TypeID::Float, std::uint64_t{1} << 63), 9.2233720e18f);
  EXPECT_EQ(convert<float>(TypeID::Double, TypeID::Float, 0.1), 0.1f);
}

// A plain C++ cast of a floating value outside the target's range is undefined, so the domain
// defines the result: NaN gives 0 and other values stop at the nearest limit.
TEST_F(DomainTest, FloatingValuesOutOfIntegerRangeSaturate) {
  constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(convert<std::int32_t>(TypeID::Double, TypeID::Int32, kNan), 0);
  EXPECT_EQ(convert<std::int32_t>(TypeID::Double, TypeID::Int32, 1e10), INT32_MAX);
  EXPECT_EQ(convert<std::int32_t>(TypeID::Double, TypeID::Int32, -kInf), INT32_MIN);
  EXPECT_EQ(convert<std::uint16_t>(TypeID::Float, TypeID::Uint16, -1.0f), 0);
  // 65535 is exact in a float and is the last value that fits, so it must pass unchanged.
  EXPECT_EQ(convert<std::uint16_t>(TypeID::Float, TypeID::Uint16, 65535.0f), 65535);
  EXPECT_EQ(convert<std::int64_t>(TypeID::Double, TypeID::Int64, 9.3e18), INT64_MAX);
  EXPECT_EQ(convert<std::uint64_t>(TypeID::Float, TypeID::Uint64, 1e30f), UINT64_MAX);
  // The fraction is dropped first, so -128.9 becomes -128, which int8 can still hold.
  EXPECT_EQ(convert<std::int8_t>(TypeID::Float, TypeID::Int8, -128.9f), -128);
}

// findConversion has no entry for this pair, so the 1 is not carried over and the failure shows up
// as a log message, not as an exception.
TEST_F(DomainTest, BoolToCharWritesTheCharDefaultAndLogs) {
  EXPECT_EQ(convert<char>(TypeID::Bool, TypeID::Char, std::uint8_t{1}), '\0');
  EXPECT_TRUE(log.contains(
      "Type-inl::No conversion found from (bool) to (char), using type default value"));
}

TEST_F(DomainTest, HolderAdaptersAcceptOnlyTheirHeldType) {
  const std::byte value{200};
  const dyno::Type& uint8 = dyno::getType(TypeID::Uint8);
  const std::any holder = uint8.toAny(&value);
  auto [size, data] = uint8.fromAny(holder);
  EXPECT_EQ(size, 1);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(*data, value);
  // The held C++ type decides, not the size: int8 refuses a held uint8 although both take one
  // byte. A refusal is a null data pointer.
  EXPECT_EQ(dyno::getType(TypeID::Int8).fromAny(holder).second, nullptr);
  EXPECT_EQ(dyno::getType(TypeID::Int16).fromAny(std::any(std::int32_t{5})).second, nullptr);
  // Void and Bit have no value to hold, so toAny gives an empty std::any and fromAny gives null.
  EXPECT_FALSE(dyno::getType(TypeID::Void).toAny(&value).has_value());
  EXPECT_EQ(dyno::getType(TypeID::Bit).fromAny(holder).second, nullptr);
}

// With the domain down, the counting and try functions answer 0 or null, while those that need a
// registry throw.
TEST(DomainLifecycleTest, ShutdownWithoutInitialisationAnswersFalse) {
  LogCapture log;
  EXPECT_FALSE(dyno::Domain::shutdown());
  EXPECT_EQ(dyno::typeCount(), 0u);
  EXPECT_THROW(dyno::names(), dyno::DomainNotInitialized);
  EXPECT_THROW(dyno::fieldKeyOf(0), dyno::DomainNotInitialized);
  EXPECT_THROW(dyno::typeOfName(0), dyno::DomainNotInitialized);
  EXPECT_EQ(dyno::tryGetType(TypeID::Float), nullptr);
}

TEST(DomainLifecycleTest, RestartGivesTheSameNumbersAndForgetsLaterTypes) {
  LogCapture log;
  ASSERT_TRUE(dyno::Domain::initializeWithDefaults());
  dyno::names().intern("extra");
  // "extra" took name id 14, so "second" is name 15. Its field key is still 14, because keys are
  // given out on request and "extra" never asked for one.
  const auto extraField = dyno::fieldKeyOf(dyno::names().intern("second"));
  EXPECT_EQ(extraField, 14);
  EXPECT_TRUE(dyno::Domain::shutdown());

  ASSERT_TRUE(dyno::Domain::initializeWithDefaults());
  EXPECT_EQ(dyno::typeCount(), 14u);
  EXPECT_FALSE(dyno::names().find("extra", 5).has_value());
  // After the restart "second" is the first new name, so it now gets 14 and not 15.
  EXPECT_EQ(dyno::names().intern("second"), 14);
  EXPECT_EQ(dyno::findTypeByName("double", 6)->number(), TypeID::Double);
  EXPECT_TRUE(dyno::Domain::shutdown());
}

// A repeated initialisation is not ignored: it also ends the running domain, so code that still
// uses types or names from the first one loses them. A third call can then start afresh.
TEST(DomainLifecycleTest, SecondInitialisationFailsAndTearsTheDomainDown) {
  LogCapture log;
  ASSERT_TRUE(dyno::Domain::initializeWithDefaults());
  EXPECT_FALSE(dyno::Domain::initializeWithDefaults());
  EXPECT_TRUE(log.contains(
      "Dyno::Error attempting to initialize dyno domain. It is already initialized"));
  EXPECT_EQ(dyno::typeCount(), 0u);
  EXPECT_THROW(dyno::names(), dyno::DomainNotInitialized);
  // The callback of the first initialisation is still stored; the domain is down.
  EXPECT_FALSE(dyno::Domain::shutdown());
  EXPECT_TRUE(dyno::Domain::initializeWithDefaults());
  EXPECT_TRUE(dyno::Domain::shutdown());
}

TEST(DomainLifecycleTest, CallbacksShapeTheAnswers) {
  LogCapture log;
  std::vector<TypeID> created{TypeID::Bool};
  std::vector<TypeID>* seen = nullptr;
  // The first callback returns false, yet initialize is expected to succeed. It receives the
  // caller's own list, and the Bool already in it stays, since the empty settings bring no reader
  // that could add types.
  ASSERT_TRUE(dyno::Domain::initialize(
      {}, [&](std::vector<TypeID>* list) { seen = list; return false; }, [] { return false; },
      &created));
  EXPECT_EQ(seen, &created);
  EXPECT_EQ(created.size(), 1u);
  // The answer is the callback's false, but the domain has gone down all the same, as the type
  // count of 0 shows.
  EXPECT_FALSE(dyno::Domain::shutdown());
  EXPECT_EQ(dyno::typeCount(), 0u);
}

}  // namespace
