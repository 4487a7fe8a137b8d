/*
 * Steps each oscillator type through successive evaluations and compares its output with the shape
 * expected at that phase. A case starts a new behaviour, and its reads then share that behaviour,
 * so the phase carries over from one read to the next.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "node_fixture.h"

namespace {

using nodes_test::graphJson;
using nodes_test::NodeFixture;

class OscillatorNodesTest : public NodeFixture {};

TEST_F(OscillatorNodesTest, ShapesFollowThePhase) {
  struct Case {
    const char* type;
    std::string properties;
    std::string extraNodes;  // feeding "reset" or "inputPeriod" when not empty
    std::string extraLinks;
    std::vector<float> outputs;  // successive, at delta time 0.25
  };
  const std::string periodTwo = R"(, {"type": "constFloat", "name": "p", "value": 2.0})";
  const std::string resetOn = R"(, {"type": "constBool", "name": "r", "value": true})";
  // The phase advances before the output is taken, so the first default sawtooth value is 0.25,
  // and it wraps to 0 at 1. Sine is 0.5 + 0.5 * sin(2 * pi * phase), which gives 1 at phase 0.25.
  // A linked period beats the property: 0.25 / 2 = 0.125. A period near zero yields 0 even under
  // reset, where a sine at phase 0 would yield 0.5. A negative period runs downwards without
  // wrapping to positive values.
  const std::vector<Case> cases = {
      {"sawtoothOscillator", "", "", "", {0.25f, 0.5f, 0.75f, 0.0f, 0.25f}},
      {"sineOscillator", "", "", "", {1.0f, 0.5f, 0.0f, 0.5f}},
      {"triangleOscillator", "", "", "", {0.5f, 1.0f, 0.5f, 0.0f}},
      {"squareOscillator", "", "", "", {0.0f, 1.0f, 1.0f, 0.0f}},
      {"sawtoothOscillator", R"(, "period": 1.0)", periodTwo, R"(, ["p:outputValue", "o:inputPeriod"])",
       {0.125f, 0.25f}},
      {"sineOscillator", R"(, "period": 0.00001)", resetOn, R"(, ["r:outputValue", "o:reset"])", {0.0f, 0.0f}},
      {"sawtoothOscillator", R"(, "period": -1.0)", "", "", {-0.25f, -0.5f}},
      {"sineOscillator", "", resetOn, R"(, ["r:outputValue", "o:reset"])", {0.5f, 0.5f}},
  };
  readDelta = 0.25f;
  for (const Case& each : cases) {
    ASSERT_TRUE(start(graphJson(R"({"name": "out", "type": "float"})",
                                R"([{"type": ")" + std::string(each.type) + R"(", "name": "o")" + each.properties +
                                    "}" + each.extraNodes + "]",
                                R"([["o:output", ":out"])" + each.extraLinks + "]")))
        << each.type << each.properties;
    for (std::size_t i = 0; i < each.outputs.size(); ++i) {
      const std::optional<float> value = read<float>();
      ASSERT_TRUE(value) << each.type;
      EXPECT_NEAR(*value, each.outputs[i], 1e-6f) << each.type << each.properties << " step " << i;
    }
  }
}

}  // namespace
