/*
 * Checks which data types convert to and from the math Variable, and what value arrives when they
 * do. Two helpers run a conversion through the type descriptors by address, and the last test
 * sends a float through an evaluated graph into a Variable. A conversion into a Variable replaces
 * its value but keeps its error text; one out of a Variable of the wrong kind yields a fallback
 * instead of failing.
 */
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "behavior/data_type.h"
#include "behavior/value_types.h"
#include "behavior_fixture.h"
#include "graph_fixture.h"
#include "core/math/expressions/variable.h"

namespace {

using namespace avatar::behavior;
using math::expressions::ValueType;
using math::expressions::Variable;

class ConversionsTest : public behavior_test::BehaviorTest {
 protected:
  // The destination is taken by value and returned, so a caller can pass one with earlier contents
  // and see what the conversion leaves in place.
  template <typename From, typename To>
  static To convert(const From& from, To to = To()) {
    EXPECT_TRUE(dataTypeOf<From>->canConvertTo(dataTypeOf<To>));
    dataTypeOf<From>->convertTo(&from, &to, dataTypeOf<To>);
    return to;
  }
  // Puts the target type first, so a call names only that and lets the source type be deduced.
  template <typename To, typename From>
  static To convertTo(const From& from) {
    return convert(from, To());
  }
};

TEST_F(ConversionsTest, OnlyTheMathVariableConversionsExist) {
  const DataType* variable = dataTypeOf<Variable>;
  ASSERT_NE(variable, nullptr);
  EXPECT_EQ(variable->size, 112);
  EXPECT_EQ(variable->alignment, 16);
  EXPECT_FALSE(variable->equals);
  EXPECT_EQ(variable->toString(&variable), "");
  for (const DataType* type : {dataTypeOf<bool>, dataTypeOf<float>, dataTypeOf<std::int32_t>, dataTypeOf<std::int64_t>,
                               dataTypeOf<Quat>, dataTypeOf<Vec3f>, dataTypeOf<Vec4f>}) {
    EXPECT_TRUE(type->canConvertTo(variable)) << type->name;
    EXPECT_TRUE(variable->canConvertTo(type)) << type->name;
    EXPECT_EQ(type->conversions.size(), 2u) << type->name;
  }
  // The exact counts catch a conversion added for a type that the loops do not list.
  EXPECT_EQ(variable->conversions.size(), 8u);
  for (const DataType* type : {dataTypeOf<Vec2f>, dataTypeOf<math::Transform>, dataTypeOf<std::string>,
                               dataTypeOf<SubGraphDefIndex>, dataTypeOf<SpanFloat>})
    EXPECT_FALSE(type->canConvertTo(variable)) << type->name;
  EXPECT_FALSE(dataTypeOf<std::optional<Variable>>->canConvertTo(variable));

  // The copy is needed because the shared object made here is released at the end of this
  // statement.
  const Variable fresh = *static_cast<const Variable*>(variable->makeShared(nullptr).get());
  EXPECT_TRUE(fresh.is(ValueType::Float));
  EXPECT_TRUE(std::isnan(fresh.asFloat()));
  EXPECT_TRUE(fresh.error().empty());
}

TEST_F(ConversionsTest, IntoAVariableKeepsItsName) {
  Variable named = Variable::makeError("x");
  const Variable converted = convert(1.5f, named);
  ASSERT_TRUE(converted.is(ValueType::Float));
  EXPECT_EQ(converted.asFloat(), 1.5);
  EXPECT_EQ(converted.error(), "x");
  EXPECT_EQ(convertTo<float>(converted), 1.5f);
  EXPECT_TRUE(convertTo<Variable>(true).asBool());
  // 2^53 + 1 has no exact double and rounds to the even neighbour, 2^53, so large 64-bit integers
  // can lose their last digit.
  EXPECT_EQ(convertTo<Variable>((std::int64_t{1} << 53) + 1).asFloat(), 9007199254740992.0);
  EXPECT_EQ(convertTo<Variable>(Vec3f(1, 2, 3)).asVec3(), glm::vec3(1, 2, 3));
  EXPECT_EQ(convertTo<Variable>(Quat(0, 0, 0, 1)).asQuat().w, 1.0f);
}

// The fallback is NaN for the floating types, false for bool and the lowest value for integers.
// Kinds are not mixed: a quaternion does not become a Vec4f, nor the number 1.0 a true.
TEST_F(ConversionsTest, OutOfAVariableOfAnotherKindGivesTheFallback) {
  const Variable vector(glm::vec3(1, 2, 3));
  EXPECT_TRUE(std::isnan(convertTo<float>(vector)));
  EXPECT_FALSE(convertTo<bool>(vector));
  EXPECT_TRUE(std::isnan(convertTo<Quat>(vector).w));
  EXPECT_TRUE(std::isnan(convertTo<Vec4f>(Variable(glm::quat(1, 0, 0, 0))).x));
  EXPECT_FALSE(convertTo<bool>(Variable(1.0)));
  EXPECT_TRUE(convertTo<bool>(Variable(true)));

  constexpr std::int32_t lowest32 = std::numeric_limits<std::int32_t>::lowest();
  constexpr std::int64_t lowest64 = std::numeric_limits<std::int64_t>::lowest();
  struct Case {
    double number;
    std::int32_t as32;
    std::int64_t as64;
  };
  // Fractions are cut toward zero. 3e9 is above the 32-bit maximum of 2147483647 but fits in 64
  // bits, so only as32 falls back; 1e19 is too large for both. For -2147483648.0 the correct
  // 32-bit result equals the fallback.
  const Case cases[] = {
      {2.9, 2, 2},
      {-2.9, -2, -2},
      {std::numeric_limits<double>::quiet_NaN(), lowest32, lowest64},
      {3e9, lowest32, 3000000000},
      {-2147483648.0, lowest32, -2147483648},
      {1e19, lowest32, lowest64},
      {std::numeric_limits<double>::infinity(), lowest32, lowest64},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(convertTo<std::int32_t>(Variable(c.number)), c.as32) << c.number;
    EXPECT_EQ(convertTo<std::int64_t>(Variable(c.number)), c.as64) << c.number;
  }
  EXPECT_EQ(convertTo<std::int32_t>(vector), lowest32);
}

TEST_F(ConversionsTest, AFloatOutputReadAsAVariableArrivesAsANumber) {
  behavior_test::GraphBuild graph;
  graph.builder->addGraphOutput("out", dataTypeOf<Variable>);
  auto& source = graph.node<behavior_test::FloatSourceNode>("floatSource", "s");
  source.value = 0.5f;
  ASSERT_TRUE(graph.link("s", ":out"));
  auto behavior = graph.behavior();
  NodeEvalContext context(behavior, 0.0f);
  // Must be on before the read, since the text is recorded while the output is written.
  context.setDebugStringsEnabled(true);
  Variable read = Variable::makeError("speed");
  ASSERT_TRUE(behavior_test::readOutput(context, 0, &read));
  ASSERT_TRUE(read.is(ValueType::Float));
  EXPECT_EQ(read.asFloat(), 0.5);
  EXPECT_EQ(read.error(), "speed");
  // The variable has no text of its own: the float's text is recorded.
  EXPECT_EQ(behavior->mainGraph()->debugValueStrings().at(&source.output), "0.500000");
}

}  // namespace
