/*
 * Exercises conversion, default filling and ownership of dyno values. The fixture's helpers wrap
 * local variables as views without copying, so results can be read straight from those variables.
 * Structures added by a test carry chosen default bytes, which makes a fallback to the default
 * visible. The fixture's log shows which refusals and fallbacks are reported.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "core/dyno/value.h"
#include "dyno_fixture.h"

namespace {

using dyno::TypeID;

class TypeTest : public dyno_test::DomainTest {
 protected:
  template <typename T>
  static dyno::RawBlob view(T& value, TypeID type) {
    // The size is that of the C++ object, not of the dyno type, so a view may be larger than its
    // type. The view owns nothing and must not outlive the value.
    return {reinterpret_cast<std::byte*>(&value), static_cast<std::uint16_t>(sizeof value), type};
  }
  template <typename T, std::size_t N>
  static dyno::ArrayView arrayView(std::array<T, N>& values, TypeID type) {
    dyno::ArrayView result;
    result.data = reinterpret_cast<std::byte*>(values.data());
    // Size is the whole array in bytes: three int16 values give size 6, count 3 and elementSize 2.
    result.size = sizeof values;
    result.type = type;
    result.count = N;
    result.elementSize = sizeof(T);
    return result;
  }
};

// Both views are 8 bytes long, but Int32 has 4, so the type sets the length and the 0xEE filler
// after it must survive.
TEST_F(TypeTest, SameTypeConversionCopiesExactlyTheSize) {
  std::array<std::uint8_t, 8> from{1, 2, 3, 4, 5, 6, 7, 8};
  std::array<std::uint8_t, 8> to{};
  to.fill(0xEE);
  dyno::getType(TypeID::Int32).convertValue(view(from, TypeID::Int32), view(to, TypeID::Int32),
                                            TypeID::Int32);
  EXPECT_EQ(to, (std::array<std::uint8_t, 8>{1, 2, 3, 4, 0xEE, 0xEE, 0xEE, 0xEE}));
}

TEST_F(TypeTest, MissingConversionWritesTheDestinationDefault) {
  const auto hit = addStructure("Hit", 3, 1, {7, 8, 9});
  float force = 1.5f;
  std::array<std::uint8_t, 3> structure{};
  dyno::getType(TypeID::Float).convertValue(view(force, TypeID::Float), view(structure, hit), hit);
  EXPECT_EQ(structure, (std::array<std::uint8_t, 3>{7, 8, 9}));
  EXPECT_TRUE(log.contains(
      "Type-inl::No conversion found from (float) to (Hit), using type default value"));

  // Int64 to Char has no conversion either; 'x' is replaced by Char's zero default and the message
  // is critical.
  std::int64_t wide = 65;
  char narrow = 'x';
  dyno::getType(TypeID::Int64).convertValue(view(wide, TypeID::Int64), view(narrow, TypeID::Char),
                                            TypeID::Char);
  EXPECT_EQ(narrow, '\0');
  EXPECT_EQ(log.messages.back().level, logger::Level::Critical);
}

TEST_F(TypeTest, ArraysConvertElementByElement) {
  std::array<std::int16_t, 3> from{-1, 2, 300};
  std::array<std::int64_t, 3> to{};
  dyno::getType(TypeID::Int16).convertArray(arrayView(from, TypeID::Int16),
                                            arrayView(to, TypeID::Int64), TypeID::Int64, 3);
  EXPECT_EQ(to, (std::array<std::int64_t, 3>{-1, 2, 300}));

  std::array<std::int16_t, 3> copy{};
  // A count of 2 out of 3 leaves the last element at its initial 0.
  dyno::getType(TypeID::Int16).convertArray(arrayView(from, TypeID::Int16),
                                            arrayView(copy, TypeID::Int16), TypeID::Int16, 2);
  EXPECT_EQ(copy, (std::array<std::int16_t, 3>{-1, 2, 0}));
}

TEST_F(TypeTest, ArrayWithoutConversionGetsTheDefaultInEveryElementAndOneMessage) {
  const auto pair = addStructure("Pair", 2, 1, {4, 5});
  std::array<char, 3> from{'a', 'b', 'c'};
  std::array<std::uint8_t, 6> to{};
  dyno::ArrayView target{{reinterpret_cast<std::byte*>(to.data()), 6, pair}, 3, 2};
  // Taken after addStructure, so that only messages from the conversion are counted: one for the
  // whole array, not one per element.
  const auto before = log.messages.size();
  dyno::getType(TypeID::Char).convertArray(arrayView(from, TypeID::Char), target, pair, 3);
  EXPECT_EQ(to, (std::array<std::uint8_t, 6>{4, 5, 4, 5, 4, 5}));
  ASSERT_EQ(log.messages.size(), before + 1);
  EXPECT_EQ(log.messages.back().text,
            "Type-inl::No conversion found from char[3] to Pair[3], using default value for all "
            "array elements");
}

// 40000 elements of 2 bytes make 80000, more than 16 bits can hold. The refusal has to come before
// any copying, because the real arrays have just two elements.
TEST_F(TypeTest, SameTypeArraysBeyond16BitsAreRefused) {
  std::array<std::int16_t, 2> from{1, 2};
  std::array<std::int16_t, 2> to{};
  dyno::getType(TypeID::Int16).convertArray(arrayView(from, TypeID::Int16),
                                            arrayView(to, TypeID::Int16), TypeID::Int16, 40000);
  EXPECT_EQ(to, (std::array<std::int16_t, 2>{0, 0}));
  EXPECT_EQ(log.messages.back().level, logger::Level::Critical);
}

TEST_F(TypeTest, ConversionsAndAdaptersAreSetOnce) {
  dyno::Type& type = dyno::getType(TypeID::Int8);
  // Int8 to Int16 is already registered, so the new function is turned down. The pair Int8 to Hit
  // is free and accepts one.
  EXPECT_FALSE(type.addConversion(TypeID::Int16, [](const dyno::RawBlob&, const dyno::RawBlob&) {}));
  const auto hit = addStructure("Hit", 1, 1, {});
  EXPECT_TRUE(dyno::getType(TypeID::Int8).addConversion(
      hit, [](const dyno::RawBlob& from, const dyno::RawBlob& to) { to.data[0] = from.data[0]; }));
  std::int8_t value = 42;
  std::uint8_t result = 0;
  EXPECT_TRUE((dyno::Value{view(value, TypeID::Int8), TypeID::Int8}.convertTo({view(result, hit), hit})));
  EXPECT_EQ(result, 42);

  dyno::Type& uint8 = dyno::getType(TypeID::Uint8);
  EXPECT_FALSE(uint8.setToAnyConversion([](std::any& holder, const std::byte*) { holder = 1; }));
  EXPECT_TRUE(log.contains("Type::Attempted to change existing `toAnyConversion`"));
  EXPECT_FALSE(uint8.setFromAnyConversion([](const std::any&) { return dyno::RawBlob{}; }));
  EXPECT_TRUE(log.contains("Type::Attempted to change existing `fromAnyConversion`"));
  const std::byte byte{9};
  // The first adapter is still in place: the refused one would have stored an int, and this
  // any_cast would throw.
  EXPECT_EQ(std::any_cast<std::uint8_t>(uint8.toAny(&byte)), 9);
}

TEST_F(TypeTest, DefaultsFillAndFirstElementReplicates) {
  const auto pair = addStructure("Pair", 2, 2, {4, 5});
  std::array<std::uint8_t, 8> bytes{};
  bytes.fill(1);
  dyno::ArrayView target{{reinterpret_cast<std::byte*>(bytes.data()), 8, pair}, 4, 2};
  // 1 is the first element and 3 the end, which is not included: elements 1 and 2, bytes 2 to 5,
  // get the default 4, 5.
  dyno::getType(pair).fillFromDefault(target, 1, 3, 2, 2);
  EXPECT_EQ(bytes, (std::array<std::uint8_t, 8>{1, 1, 4, 5, 4, 5, 1, 1}));
  dyno::getType(TypeID::Int16).fillFromDefault(target, 0, 1, 2, 2);
  EXPECT_EQ(bytes[0], 0);
  bytes[0] = 9;
  bytes[1] = 8;
  // Element 0 now holds 9, 8 and is copied over the other three.
  dyno::getType(pair).replicateFirst(target, 4);
  EXPECT_EQ(bytes, (std::array<std::uint8_t, 8>{9, 8, 9, 8, 9, 8, 9, 8}));
}

TEST_F(TypeTest, OwnedValuesStartZeroOrDefaultAndMove) {
  const auto pair = addStructure("Pair", 2, 1, {4, 5});
  // makeValue gives zeroed storage even though Pair has a default; makeDefault below copies 4, 5
  // instead.
  dyno::Blob zero = dyno::makeValue(dyno::getType(pair));
  ASSERT_TRUE(zero.hasStorage());
  EXPECT_EQ(zero.size(), 2);
  EXPECT_EQ(zero.type(), pair);
  EXPECT_EQ(zero.data()[1], std::byte{0});

  dyno::Blob initial = dyno::Value::makeDefault(dyno::getType(pair));
  EXPECT_EQ(initial.data()[1], std::byte{5});
  dyno::Blob moved(std::move(initial));
  // Moving hands over the storage, so the source is left without any.
  EXPECT_FALSE(initial.hasStorage());
  EXPECT_EQ(moved.data()[0], std::byte{4});
  EXPECT_EQ(dyno::Value::makeDefault(dyno::getType(TypeID::Double)).data()[7], std::byte{0});
}

}  // namespace
