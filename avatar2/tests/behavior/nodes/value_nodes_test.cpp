/*
 * Builds small graphs from JSON text, evaluates their outputs and compares the values, for
 * constants, boolean operators, selection, vector and transform parts, rotations and dynamic store
 * readers. The helpers join node and link strings into a graph, the fixture starts it, and read
 * fetches an output by its index in the declared list. Many cases leave inputs unlinked, since the
 * defaults are part of what the nodes promise. The store tests also depend on the order of sends,
 * reads and flag changes, because cached readers remember their last output.
 */
#include <any>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "behavior/value_types.h"
#include "core/events/typed_payloads.h"
#include "node_fixture.h"

namespace {

using namespace avatar::behavior;
using nodes_test::graphJson;
using nodes_test::NodeFixture;

// Port lists for graphs with one output, which links address as ":out" and read finds at index 0.
constexpr const char* kFloatOut = R"({"name": "out", "type": "float"})";
constexpr const char* kBoolOut = R"({"name": "out", "type": "bool"})";
constexpr const char* kQuatOut = R"({"name": "out", "type": "quat"})";

// The properties are raw JSON members without a leading comma. node("constFloat", "f", R"("value":
// 1.5)") gives {"type": "constFloat", "name": "f", "value": 1.5}.
std::string node(const std::string& type, const std::string& name, const std::string& properties = "") {
  return R"({"type": ")" + type + R"(", "name": ")" + name + "\"" + (properties.empty() ? "" : ", " + properties) + "}";
}

// Compares component by component, so q and -q count as different although they describe the same
// rotation. A NaN in q fails too, as no comparison with it is true.
bool nearQuat(const Quat& q, float x, float y, float z, float w, float tolerance = 1e-6f) {
  return std::abs(q.x - x) < tolerance && std::abs(q.y - y) < tolerance && std::abs(q.z - z) < tolerance &&
         std::abs(q.w - w) < tolerance;
}

class ValueNodesTest : public NodeFixture {};

TEST_F(ValueNodesTest, ConstantsGiveTheirValueOrTheDefault) {
  ASSERT_TRUE(start(graphJson(R"({"name": "q", "type": "quat"}, {"name": "f", "type": "float"},
      {"name": "b", "type": "bool"}, {"name": "i", "type": "int32"}, {"name": "v", "type": "vec3f"})",
                              "[" + node("constQuat", "q") + ", " + node("constFloat", "f", R"("value": 1.5)") + ", " +
                                  node("constBool", "b") + ", " + node("constInt32", "i", R"("value": -4)") + ", " +
                                  node("constVec3", "v", R"("value": [1.0, 2.0, 3.0])") + "]",
                              R"([["q:outputValue", ":q"], ["f:outputValue", ":f"], ["b:outputValue", ":b"],
                                  ["i:outputValue", ":i"], ["v:outputValue", ":v"]])")));
  // The quaternion has no "value" and falls back to the identity, as the bool falls back to false.
  EXPECT_EQ(read<Quat>(0), Quat(0, 0, 0, 1));
  EXPECT_EQ(read<float>(1), 1.5f);
  EXPECT_EQ(read<bool>(2), false);
  EXPECT_EQ(read<std::int32_t>(3), -4);
  EXPECT_EQ(read<Vec3f>(4), Vec3f(1, 2, 3));

  // Both graphs must be refused at the start: one gives a float constant the integer 1 where 1.5
  // was taken above, the other gives a three-part vector four numbers.
  LogCapture log;
  EXPECT_FALSE(start(graphJson(kFloatOut, "[" + node("constFloat", "f", R"("value": 1)") + "]", "[]")));
  EXPECT_FALSE(start(graphJson(kFloatOut, "[" + node("constVec3", "v", R"("value": [1.0, 2.0, 3.0, 4.0])") + "]", "[]")));
}

TEST_F(ValueNodesTest, BooleanOperatorsReadBothInputs) {
  struct Case {
    const char* type;
    const char* a;  // "true", "false" or "" for unconnected
    const char* b;
    bool expected;
  };
  // An unconnected input reads as false, which is why "BooleanNot" with nothing linked gives true
  // and "BooleanXor" with only one true input gives true.
  const std::vector<Case> cases = {
      {"BooleanNot", "", "", true},         {"BooleanNot", "true", "", false},   {"BooleanAnd", "true", "true", true},
      {"BooleanAnd", "false", "true", false}, {"BooleanOr", "true", "false", true}, {"BooleanOr", "", "", false},
      {"BooleanXor", "", "", false},        {"BooleanXor", "true", "", true},    {"BooleanXor", "true", "true", false},
  };
  for (const Case& each : cases) {
    const bool unary = std::string(each.type) == "BooleanNot";
    // Both strings stay open without their closing bracket, so that the loop can append operands.
    // The bracket is added when the graph is started.
    std::string nodes = "[" + node(each.type, "op");
    std::string links = R"([["op:output", ":out"])";
    // The unary operator calls its port "input" instead of "inputA". It has no second operand, so
    // its rows must leave b empty.
    for (const auto& [operand, port] : {std::pair{each.a, unary ? "input" : "inputA"}, std::pair{each.b, "inputB"}}) {
      // An empty operand adds neither a constant nor a link, which leaves the port truly
      // unconnected.
      if (*operand == '\0') continue;
      // Building the constant's name from the port keeps the two apart: "cinputA" and "cinputB".
      const std::string name = std::string("c") + port;
      nodes += ", " + node("constBool", name, std::string(R"("value": )") + operand);
      links += R"(, [")" + name + R"(:outputValue", "op:)" + port + R"("])";
    }
    ASSERT_TRUE(start(graphJson(kBoolOut, nodes + "]", links + "]"))) << each.type << each.a << each.b;
    EXPECT_EQ(read<bool>(), each.expected) << each.type << " " << each.a << " " << each.b;
  }
}

TEST_F(ValueNodesTest, SelectByBoolForwardsOnlyTheChosenInput) {
  struct Case {
    const char* condition;  // empty: unconnected
    bool linkTrue;
    // No value means that the read itself is expected to fail.
    std::optional<float> expected;
    int trueEvaluations;
    int falseEvaluations;
  };
  // A missing condition counts as false and takes 2.0 from the false side. A true condition with
  // nothing linked to the true side gives no value, and the false side is not used as a
  // substitute.
  const std::vector<Case> cases = {
      {"", true, 2.0f, 0, 1},
      {"true", true, 1.0f, 1, 0},
      {"true", false, std::nullopt, 0, 0},
  };
  for (const Case& each : cases) {
    std::string nodes = "[" + node("floatSource", "t", R"("value": 1.0)") + ", " +
                        node("floatSource", "f", R"("value": 2.0)") + ", " + node("SelectByBool", "s");
    std::string links = R"([["f:output", "s:inputFalse"], ["s:output", ":out"])";
    if (each.linkTrue) links += R"(, ["t:output", "s:inputTrue"])";
    if (*each.condition != '\0') {
      nodes += ", " + node("constBool", "c", std::string(R"("value": )") + each.condition);
      links += R"(, ["c:outputValue", "s:inputValue"])";
    }
    ASSERT_TRUE(start(graphJson(kFloatOut, nodes + "]", links + "]")));
    EXPECT_EQ(read<float>(), each.expected) << each.condition;
    // The sources count their evaluations, which shows that the side not chosen is never run. The
    // casts rely on "t" and "f" being the first two nodes in the JSON.
    const auto& nodes_ = behavior->definition()->mainGraphDef()->nodes();
    EXPECT_EQ(static_cast<const behavior_test::FloatSourceNode&>(*nodes_.at(0)).evaluations, each.trueEvaluations);
    EXPECT_EQ(static_cast<const behavior_test::FloatSourceNode&>(*nodes_.at(1)).evaluations, each.falseEvaluations);
  }
}

TEST_F(ValueNodesTest, VectorsAndTransformsComeApartAndTogether) {
  ASSERT_TRUE(start(graphJson(R"({"name": "p", "type": "vec3f"}, {"name": "r", "type": "quat"},
      {"name": "s", "type": "vec3f"}, {"name": "t", "type": "transform"}, {"name": "v4", "type": "vec4f"},
      {"name": "w1", "type": "vec4f"}, {"name": "x", "type": "float"}, {"name": "z", "type": "float"})",
                              "[" + node("getComponentOfTransform", "g") + ", " + node("makeTransform", "m") + ", " +
                                  node("toVec4", "a") + ", " + node("toVec4", "b", R"("w": 1.0)") + ", " +
                                  node("constVec3", "c", R"("value": [1.0, 2.0, 3.0])") + ", " +
                                  node("getComponentOfVec3", "split") + "]",
                              R"([["g:position", ":p"], ["g:rotation", ":r"], ["g:scale", ":s"], ["m:transform", ":t"],
                                  ["a:out", ":v4"], ["c:outputValue", "b:inVec3"], ["b:out", ":w1"],
                                  ["c:outputValue", "split:inputVec3"], ["split:outputX", ":x"],
                                  ["split:outputZ", ":z"]])")));
  // Nothing is linked to "g", so its parts show the default transform: zero position, identity
  // rotation, zero scale.
  EXPECT_EQ(read<Vec3f>(0), Vec3f(0, 0, 0));
  EXPECT_EQ(read<Quat>(1), Quat(0, 0, 0, 1));
  EXPECT_EQ(read<Vec3f>(2), Vec3f(0, 0, 0)) << "the unconnected transform has a zero scale";
  // In contrast, "makeTransform" with no inputs gives the identity, whose scale is one.
  const std::optional<math::Transform> made = read<math::Transform>(3);
  ASSERT_TRUE(made);
  EXPECT_TRUE(transformsEqual(*made, math::Transform::identity()));
  // The w part comes from the node's property and is 0 when not given. With "w": 1.0 the vector
  // (1, 2, 3) becomes (1, 2, 3, 1).
  EXPECT_EQ(read<Vec4f>(4), Vec4f(0, 0, 0, 0));
  EXPECT_EQ(read<Vec4f>(5), Vec4f(1, 2, 3, 1));
  EXPECT_EQ(read<float>(6), 1.0f);
  EXPECT_EQ(read<float>(7), 3.0f);
}

// "quatFromDir" gives the turn from one direction to another, and "eulerToQuat" takes angles in
// radians as a vector, with single-axis inputs that replace a part of it.
TEST_F(ValueNodesTest, RotationsFromDirectionsAndAngles) {
  // The sine and cosine of 45 degrees, about 0.7071. A quaternion holds half the angle, so a
  // quarter turn about z is (0, 0, half, half).
  const float half = std::sqrt(0.5f);
  struct Case {
    std::string nodes;
    std::string links;
    Quat expected;
  };
  // Three cases share this node. From x to y is a quarter turn about z. Parallel directions of
  // different length give the identity, even with a fallback axis linked. Opposite directions
  // without a fallback axis give a zero axis part and the cosine of 90 degrees as w, about -4e-8
  // in float.
  const std::string dirs = node("quatFromDir", "q");
  // The text begins with a comma, so it can only follow another node in the list.
  const auto vec = [](const char* name, const char* value) {
    return ", " + node("constVec3", name, std::string(R"("value": )") + value);
  };
  // The last case shows the order of the Euler turns. The linked "inputX" replaces the vector's x
  // of 0 with a half turn, and z keeps its quarter turn. Turning about x first and then about z
  // gives (half, half, 0, 0); the other order would make y negative.
  const std::vector<Case> cases = {
      {dirs + vec("a", "[1.0, 0.0, 0.0]") + vec("b", "[0.0, 1.0, 0.0]"),
       R"(["a:outputValue", "q:from"], ["b:outputValue", "q:to"], ["q:quat", ":out"])", Quat(0, 0, half, half)},
      {dirs + vec("a", "[1.0, 0.0, 0.0]") + vec("b", "[2.0, 0.0, 0.0]") + vec("f", "[0.0, 1.0, 0.0]"),
       R"(["a:outputValue", "q:from"], ["b:outputValue", "q:to"], ["f:outputValue", "q:fallbackAxis"], ["q:quat", ":out"])",
       Quat(0, 0, 0, 1)},
      {dirs + vec("a", "[1.0, 0.0, 0.0]") + vec("b", "[-1.0, 0.0, 0.0]"),
       R"(["a:outputValue", "q:from"], ["b:outputValue", "q:to"], ["q:quat", ":out"])",
       Quat(0, 0, 0, std::cos(std::numbers::pi_v<float> * 0.5f))},
      {node("eulerToQuat", "e") + vec("a", "[0.0, 0.0, 1.5707964]"),
       R"(["a:outputValue", "e:inputEuler"], ["e:outputQuat", ":out"])", Quat(0, 0, half, half)},
      {node("eulerToQuat", "e") + vec("a", "[0.0, 0.0, 1.5707964]") + ", " + node("constFloat", "x", R"("value": 3.1415927)"),
       R"(["a:outputValue", "e:inputEuler"], ["x:outputValue", "e:inputX"], ["e:outputQuat", ":out"])",
       Quat(half, half, 0, 0)},
  };
  for (const Case& each : cases) {
    ASSERT_TRUE(start(graphJson(kQuatOut, "[" + each.nodes + "]", "[" + each.links + "]"))) << each.nodes;
    const std::optional<Quat> q = read<Quat>();
    ASSERT_TRUE(q) << each.nodes;
    EXPECT_TRUE(nearQuat(*q, each.expected.x, each.expected.y, each.expected.z, each.expected.w))
        << each.nodes << ": " << q->x << " " << q->y << " " << q->z << " " << q->w;
  }
}

TEST_F(ValueNodesTest, DynamicStoreReadersFollowThePayloads) {
  events::DynamicStore store(events::getSharedStringTable());
  // Three readers share the key "speed", so that one send can be compared across them. The key
  // "never" is not sent at all.
  ASSERT_TRUE(start(graphJson(R"({"name": "f", "type": "float"}, {"name": "i", "type": "int32"},
      {"name": "c", "type": "float"}, {"name": "t", "type": "transform"})",
                              "[" + node("getDynamicStoreValueFloat", "f", R"("key": "speed", "defaultValue": 1.5)") +
                                  ", " + node("getDynamicStoreValueInt32", "i", R"("key": "speed", "defaultValue": 7)") +
                                  ", " + node("getDynamicStoreValueCachedFloat", "c", R"("key": "speed")") + ", " +
                                  node("getDynamicStoreValueTransform", "t", R"("key": "never")") + "]",
                              R"([["f:outputValue", ":f"], ["i:outputValue", ":i"], ["c:outputValue", ":c"],
                                  ["t:outputValue", ":t"]])")));
  EXPECT_EQ(read<float>(0), 1.5f) << "no store";
  EXPECT_EQ(read<float>(0, &store), 1.5f) << "nothing sent";
  const events::EventId speed = events::getEventRegistry()->getEventId("speed");
  // The payload is a float, so the float readers take it, while the int32 reader keeps its default
  // of 7 and does not turn 5.0 into 5.
  ASSERT_TRUE(store.set(speed, events::kExperimentalPayload, std::any(5.0f)));
  EXPECT_EQ(read<float>(0, &store), 5.0f);
  EXPECT_EQ(read<std::int32_t>(1, &store), 7) << "no conversion";
  // This read also gives the cached reader the 5 that it holds further down.
  EXPECT_EQ(read<float>(2, &store), 5.0f);
  const std::optional<math::Transform> never = read<math::Transform>(3, &store);
  // A transform that was never sent still gives a value, the one with zero scale.
  ASSERT_TRUE(never);
  EXPECT_EQ(never->scale.x, 0.0f);

  // While the graph is a state being left, the cached reader holds its last value.
  behavior->mainGraph()->setEvaluationFlags(3);
  // The store moves on to 6 while the graph is held, so a cached 5 can only come from the earlier
  // read.
  ASSERT_TRUE(store.set(speed, events::kExperimentalPayload, std::any(6.0f)));
  EXPECT_EQ(read<float>(2, &store), 5.0f);
  EXPECT_EQ(read<float>(0, &store), 6.0f) << "the plain reader follows";
  // Once the flags are back to 1, the cached reader follows the store again.
  behavior->mainGraph()->setEvaluationFlags(1);
  EXPECT_EQ(read<float>(2, &store), 6.0f);

  // A reader that never put anything out takes the store's value while holding.
  ASSERT_TRUE(start(graphJson(kFloatOut, "[" + node("getDynamicStoreValueCachedFloat", "c", R"("key": "speed")") + "]",
                              R"([["c:outputValue", ":out"]])")));
  behavior->mainGraph()->setEvaluationFlags(3);
  // The new graph's reader has nothing to hold yet, so its first read takes 6 from the store. That
  // becomes its held value, and the later 8 is not seen.
  EXPECT_EQ(read<float>(0, &store), 6.0f);
  ASSERT_TRUE(store.set(speed, events::kExperimentalPayload, std::any(8.0f)));
  EXPECT_EQ(read<float>(0, &store), 6.0f);
}

// The host's vector and quaternion sends store the plain maths types; the readers of
// both kinds put them out, as they do the graph's own types.
TEST_F(ValueNodesTest, VectorAndQuaternionReadersTakeWhatTheHostSends) {
  // This store stays empty to the end, for the check of the default after the loop.
  events::DynamicStore store(events::getSharedStringTable());
  ASSERT_TRUE(start(graphJson(R"({"name": "v", "type": "vec3f"}, {"name": "cv", "type": "vec3f"},
      {"name": "q", "type": "quat"}, {"name": "cq", "type": "quat"})",
                              "[" + node("getDynamicStoreValueVec3", "v", R"("key": "where")") + ", " +
                                  node("getDynamicStoreValueCachedVec3", "cv", R"("key": "where")") + ", " +
                                  node("getDynamicStoreValueQuat", "q", R"("key": "turn")") + ", " +
                                  node("getDynamicStoreValueCachedQuat", "cq", R"("key": "turn")") + "]",
                              R"([["v:outputValue", ":v"], ["cv:outputValue", ":cv"], ["q:outputValue", ":q"],
                                  ["cq:outputValue", ":cq"]])")));
  const events::EventId where = events::getEventRegistry()->getEventId("where");
  const events::EventId turn = events::getEventRegistry()->getEventId("turn");
  const kyxAvatar2Vector3f v{1, 2, 3};
  const kyxAvatar2Quatf q{0, 0.6f, 0, 0.8f};
  // One way to send both values; the payloads differ in how they are wrapped, not in their
  // numbers.
  struct Send {
    const char* name;
    std::any vector;
    std::any quaternion;
  };
  // Position and scale payloads must reach the vector readers just as plain vectors do, and
  // orientations the quaternion readers. The last row stores the graph's own types directly.
  const Send sends[] = {{"vec3 / quat", events::vectorOf(v), events::quaternionOf(q)},
                        {"position / orientation", events::positionOf(v), events::orientationOf(q)},
                        {"scale / quat", events::scaleOf(v), events::quaternionOf(q)},
                        {"graph values", std::any(Vec3f(1, 2, 3)), std::any(Quat(0, 0.6f, 0, 0.8f))}};
  for (const Send& send : sends) {
    SCOPED_TRACE(send.name);
    // A new store for each row keeps a payload from an earlier row from answering for this one.
    events::DynamicStore fresh(events::getSharedStringTable());
    ASSERT_TRUE(fresh.set(where, events::kExperimentalPayload, send.vector));
    ASSERT_TRUE(fresh.set(turn, events::kExperimentalPayload, send.quaternion));
    EXPECT_EQ(read<Vec3f>(0, &fresh), Vec3f(1, 2, 3));
    EXPECT_EQ(read<Vec3f>(1, &fresh), Vec3f(1, 2, 3));
    EXPECT_EQ(read<Quat>(2, &fresh), Quat(0, 0.6f, 0, 0.8f));
    EXPECT_EQ(read<Quat>(3, &fresh), Quat(0, 0.6f, 0, 0.8f));
  }
  // The plain reader keeps nothing from the loop: with an empty store it returns to its default.
  EXPECT_EQ(read<Vec3f>(0, &store), Vec3f()) << "nothing sent: the default";
}

}  // namespace
