/*
 * Pins down how a Variable holds a typed value beside an error message, from its default state
 * through copying to replacement. The two are separate: a vec3 can carry a message and still read
 * back as a vec3, while makeError yields a float NaN. Setting a new value drops the earlier
 * message.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/math/expressions/variable.h"

namespace math::expressions {
namespace {

TEST(VariableTest, DefaultIsQuietNaNFloatWithoutError) {
  const Variable value;
  EXPECT_EQ(value.type(), ValueType::Float);
  EXPECT_EQ(value.typeIndex(), 0);
  // The bits are compared because NaN is unequal to itself, so a plain EXPECT_EQ on the doubles
  // would fail.
  EXPECT_EQ(std::bit_cast<std::uint64_t>(value.asFloat()),
            std::bit_cast<std::uint64_t>(std::numeric_limits<double>::quiet_NaN()));
  EXPECT_FALSE(std::signbit(value.asFloat()));
  EXPECT_FALSE(value.failed());
  EXPECT_EQ(alignof(Variable), 16u);
  EXPECT_EQ(sizeof(Variable) % 16, 0u);
}

TEST(VariableTest, EachTypeHasItsIndexAndName) {
  // The indices are written out as numbers, so reordering the types fails here. The empty value
  // answers 255 and does not count as failed, although its name reads like an error.
  const struct {
    Variable value;
    std::uint8_t index;
    const char* name;
  } cases[] = {
      {Variable(1.5), 0, "float"},
      {Variable(glm::vec2(1, 2)), 1, "vec2"},
      {Variable(glm::vec3(1, 2, 3)), 2, "vec3"},
      {Variable(glm::vec4(1, 2, 3, 4)), 3, "vec4"},
      {Variable(glm::quat(1, 0, 0, 0)), 4, "quat"},
      {Variable(glm::mat4(1.0f)), 5, "mat4x4"},
      {Variable(true), 6, "bool"},
      {Variable::makeEmpty(), 255, "Internal error"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.value.typeIndex(), c.index) << c.name;
    EXPECT_EQ(c.value.typeName(), c.name);
    EXPECT_FALSE(c.value.failed()) << c.name;
  }
}

TEST(VariableTest, MakeErrorIsNaNFloatCarryingTheMessage) {
  const Variable failed = Variable::makeError("x");
  EXPECT_EQ(failed.type(), ValueType::Float);
  EXPECT_TRUE(std::isnan(failed.asFloat()));
  EXPECT_TRUE(failed.failed());
  EXPECT_EQ(failed.error(), "x");
}

TEST(VariableTest, CopiesCarryValueAndErrorAndSelfAssignmentKeepsBoth) {
  Variable failed(glm::vec3(1, 2, 3));
  // A short text would fit inside the string object itself and would not exercise the copying of
  // heap storage.
  failed.setError("a message long enough to live outside the string's own buffer");
  const Variable copy(failed);
  EXPECT_EQ(copy.type(), ValueType::Vec3);
  EXPECT_EQ(copy.asVec3(), glm::vec3(1, 2, 3));
  EXPECT_EQ(copy.error(), failed.error());

  Variable assigned(true);
  assigned = failed;
  EXPECT_EQ(assigned.asVec3(), glm::vec3(1, 2, 3));
  EXPECT_EQ(assigned.error(), failed.error());

  // The reference makes this a self-assignment without writing the same name on both sides, which
  // compilers may warn about. An assignment that gave up its old text before copying would lose
  // the message here.
  Variable& alias = assigned;
  assigned = alias;
  EXPECT_EQ(assigned.asVec3(), glm::vec3(1, 2, 3));
  EXPECT_EQ(assigned.error(), failed.error());
}

TEST(VariableTest, SetReplacesTypeAndValueAndClearsTheError) {
  Variable value = Variable::makeError("earlier failure");
  value.set(3.0);
  EXPECT_EQ(value.type(), ValueType::Float);
  EXPECT_EQ(value.asFloat(), 3.0);
  EXPECT_FALSE(value.failed());

  // Sixteen different numbers, so a swapped or dropped element shows up.
  const glm::mat4 m(glm::vec4(1, 2, 3, 4), glm::vec4(5, 6, 7, 8), glm::vec4(9, 10, 11, 12),
                    glm::vec4(13, 14, 15, 16));
  value.set(m);
  EXPECT_EQ(value.type(), ValueType::Mat4x4);
  EXPECT_EQ(value.asMat4x4(), m);
  value.set(false);
  EXPECT_EQ(value.type(), ValueType::Bool);
  EXPECT_FALSE(value.asBool());
}

}  // namespace
}  // namespace math::expressions
