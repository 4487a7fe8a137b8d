/*
 * Tests nodes that compute a value from their inputs: angles between vectors, the Hermite spline,
 * the animation tag reader and the float array. Each case writes a graph whose one output is
 * "out", starts it and reads that output once. The two fixture helpers return an empty optional
 * when the graph doesn't start or the read gives nothing, and the spline test relies on this for
 * its invalid inputs.
 */
#include <cmath>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "behavior/value_types.h"
#include "experimental_fixture.h"

namespace {

using namespace avatar::behavior;
using nodes_test::graphJson;

constexpr const char* kFloatOut = R"({"name": "out", "type": "float"})";
constexpr float kHalfPi = std::numbers::pi_v<float> / 2.0f;

// Both helpers start a new graph on each call, so one test can go through many inputs without
// anything carried over.
class ExperimentalValueNodesTest : public experimental_test::ExperimentalFixture {
 protected:
  // The float output of one node of the type fed by constants on the named inputs.
  std::optional<float> angleOf(const std::string& type, const std::vector<std::pair<std::string, std::string>>& inputs) {
    // The last character of the type name decides the size of the constants. The axis is a Vec3
    // even for a type ending in 2, hence the extra test in the loop.
    const bool three = type.back() == '3';
    std::string nodes = "[" + node(type, "n");
    // The lists of nodes and links are left open here; the loop appends entries and the brackets
    // are closed when the graph is started.
    std::string links = R"([["n:angle", ":out"])";
    for (const auto& [input, value] : inputs) {
      const std::string constType = three || input == "axis" ? "constVec3" : "constVec2";
      // The input's name also serves as the name of its constant node, so the names within one
      // case must be unique and none may be "n".
      nodes += ", " + node(constType, input, R"("value": )" + value);
      links += R"(, [")" + input + R"(:outputValue", "n:)" + input + "\"]";
    }
    if (!start(graphJson(kFloatOut, nodes + "]", links + "]"))) return std::nullopt;
    return read<float>();
  }
  std::optional<float> splineAt(const std::string& properties, float x) {
    if (!start(graphJson(kFloatOut,
                         "[" + node("hermiteSpline", "s", properties) + ", " +
                             node("floatSource", "x", R"("value": )" + std::to_string(x)) + "]",
                         R"([["x:output", "s:input"], ["s:output", ":out"]])")))
      return std::nullopt;
    return read<float>();
  }
};

TEST_F(ExperimentalValueNodesTest, AnglesBetweenVectors) {
  struct Case {
    std::string type;
    std::vector<std::pair<std::string, std::string>> inputs;
    float expected;
  };
  // From (1, 0) to (0.6, 0.8) the angle is atan2(0.8, 0.6) = 0.9272952, and mirroring y flips its
  // sign. In three dimensions the axis sets the sign, so reversing it turns half pi into minus
  // half pi. The unsigned type gives plus half pi even towards (0, -1). With no inputs linked the
  // result is half pi as well, not 0. In the last row the arc cosine of a product above 1 would be
  // NaN, which EXPECT_NEAR rejects, so the product has to be limited first.
  const std::vector<Case> cases = {
      {"angleBetweenVec3", {{"fromVec", "[1.0, 0.0, 0.0]"}, {"toVec", "[0.0, 1.0, 0.0]"}}, kHalfPi},
      {"signedAngleBetweenVec3", {{"fromVec", "[1.0, 0.0, 0.0]"}, {"toVec", "[0.0, 1.0, 0.0]"}, {"axis", "[0.0, 0.0, -1.0]"}}, -kHalfPi},
      {"signedAngleBetweenVec3", {{"fromVec", "[1.0, 0.0, 0.0]"}, {"toVec", "[0.0, 1.0, 0.0]"}, {"axis", "[0.0, 0.0, 1.0]"}}, kHalfPi},
      {"signedAngleBetweenVec2", {{"fromVec", "[1.0, 0.0]"}, {"toVec", "[0.6, 0.8]"}}, 0.9272952f},
      {"signedAngleBetweenVec2", {{"fromVec", "[1.0, 0.0]"}, {"toVec", "[0.6, -0.8]"}}, -0.9272952f},
      {"signedAngleBetweenVec2", {{"fromVec", "[1.0, 0.0]"}, {"toVec", "[0.0, 1.0]"}}, kHalfPi},
      {"signedAngleBetweenVec2", {{"fromVec", "[1.0, 0.0]"}, {"toVec", "[0.0, -1.0]"}}, -kHalfPi},
      {"angleBetweenVec2", {{"fromVec", "[1.0, 0.0]"}, {"toVec", "[0.0, -1.0]"}}, kHalfPi},
      {"angleBetweenVec2", {}, kHalfPi},
      // A unit vector whose dot product with itself comes out at 1.00000012.
      {"angleBetweenVec2", {{"fromVec", "[0.022, 0.999758005]"}, {"toVec", "[0.022, 0.999758005]"}}, 0.0f},
  };
  for (const Case& c : cases) {
    const std::optional<float> angle = angleOf(c.type, c.inputs);
    ASSERT_TRUE(angle) << c.type;
    EXPECT_NEAR(*angle, c.expected, 1e-5f) << c.type << " with " << c.inputs.size() << " inputs";
  }
}

TEST_F(ExperimentalValueNodesTest, HermiteSplineInterpolatesAndExtrapolates) {
  // With these values and flat tangents the curve is 3x^2 - 2x^3. At 0.5 that is 0.75 - 0.25 =
  // 0.5, and at 2 it is 12 - 16 = -4, so beyond the end neither the last value nor a straight line
  // is used.
  const std::string unit = R"("abscissae": [0.0, 1.0], "controlNodes": [0.0, 1.0], "controlTangents": [0.0, 0.0])";
  EXPECT_NEAR(splineAt(unit, 0.5f).value_or(-1.0f), 0.5f, 1e-6f);
  EXPECT_NEAR(splineAt(unit, 2.0f).value_or(-1.0f), -4.0f, 1e-5f) << "the last segment's cubic goes on";
  // The position -1 lies before the first abscissa and falls to the first segment, from 0 to 0.
  // Scaling by that width would divide by zero, so the segment's left value, 5, is expected.
  EXPECT_EQ(splineAt(R"("abscissae": [0.0, 0.0, 1.0], "controlNodes": [5.0, 6.0, 7.0], "controlTangents": [0.0, 0.0, 0.0])", -1.0f),
            5.0f)
      << "a segment of zero width gives its left control node";

  LogCapture log;
  // An invalid spline has to give no value at all, not a default such as 0, and the log has to
  // name the reason.
  EXPECT_EQ(splineAt(R"("abscissae": [0.0], "controlNodes": [0.0], "controlTangents": [0.0])", 0.5f), std::nullopt);
  EXPECT_TRUE(log.contains("HermiteSplineNode needs at least two control nodes, got 1"));
  // All three lengths differ (2, 1 and 3), so the message also shows that each count is reported
  // under the right name.
  EXPECT_EQ(splineAt(R"("abscissae": [0.0, 1.0], "controlNodes": [0.0], "controlTangents": [0.0, 0.0, 0.0])", 0.5f), std::nullopt);
  EXPECT_TRUE(log.contains("HermiteSplineNode needs to have the same number of abscissae (got 2), control nodes "
                           "(got 1) and control tangents (got 3)"));
}

TEST_F(ExperimentalValueNodesTest, AnimationTagOfThePoseOrTheDefault) {
  // The pose carries 6.5 under the tag id "t". The second id is on no pose, so the node has to
  // return its default, and -2 can't be confused with the tag or with 0.
  for (const auto& [id, expected] : {std::pair{"t", 6.5f}, std::pair{"missing", -2.0f}}) {
    ASSERT_TRUE(start(graphJson(kFloatOut,
                                "[" + node("uniformPose", "p", R"("tag": 6.5)") + ", " +
                                    node("getFloatAnimTagFromPose", "g",
                                         std::string(R"("defaultValue": -2.0, "id": ")") + id + "\"") +
                                    "]",
                                R"([["p:output", "g:inputPose"], ["g:output", ":out"]])")));
    EXPECT_EQ(read<float>(), expected) << id;
  }
}

TEST_F(ExperimentalValueNodesTest, FloatArrayGathersInputsAndDefaults) {
  // Slots 0 and 2 are linked and slot 1 has only a default, so a result that packed the linked
  // values together would come out in the wrong order.
  ASSERT_TRUE(start(graphJson(
      R"({"name": "out", "type": "spanFloat"})",
      "[" + node("floatSource", "a", R"("value": 1.5)") + ", " + node("floatSource", "c", R"("value": -4.0)") + ", " +
          node("floatArray", "arr", R"("inputs": [{}, {"defaultValue": 0.75}, {}])") + "]",
      R"([["a:output", "arr.inputs[0]:input"], ["c:output", "arr.inputs[2]:input"], ["arr:output", ":out"]])")));
  const std::optional<SpanFloat> values = read<SpanFloat>();
  ASSERT_TRUE(values);
  // The values are copied into a vector so that length and elements are compared in one
  // expression.
  EXPECT_EQ(std::vector<float>(values->begin(), values->end()), (std::vector<float>{1.5f, 0.75f, -4.0f}));
}

}  // namespace
