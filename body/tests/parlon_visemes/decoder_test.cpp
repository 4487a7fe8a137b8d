// The viseme decoder: folding class costs into visemes, pruning and smoothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "parlon/visemes/viseme_decoder.h"

using namespace lumora::parlon::visemes;
using lumora::parlon::frontend::FloatFrame;

namespace {

// Costs with the given class probabilities; every other class gets a tiny share.
std::vector<float> costs(std::initializer_list<std::pair<int, float>> probabilities) {
  std::vector<float> c(kClassCount, 30.0f);
  for (auto [cls, p] : probabilities) c[cls] = -std::log(p);
  return c;
}

std::map<int, double> decode(VisemeDecoder& decoder, std::uint64_t position, const std::vector<float>& c) {
  decoder.process(position, FloatFrame{c.data(), c.size()});
  return decoder.active();
}

}  // namespace

TEST(VisemeDecoder, KeepsOnlyTheStrongestVisemes) {
  VisemeDecoder unsmoothed(16000, 0.0);
  // Class 10 (ou) at 0.6 already holds more than half: it alone remains.
  EXPECT_THAT(decode(unsmoothed, 160, costs({{10, 0.6f}, {2, 0.3f}})),
              testing::ElementsAre(testing::Pair(14, testing::DoubleNear(1.0, 1e-6))));
  // 0.3, 0.15, 0.1 on aa, EE, ih: all three stay, scaled to sum 1.
  const auto three = decode(unsmoothed, 320, costs({{8, 0.3f}, {4, 0.15f}, {2, 0.1f}, {24, 0.05f}}));
  ASSERT_EQ(three.size(), 3u);
  EXPECT_NEAR(three.at(10), 0.3 / 0.55, 1e-5);
  EXPECT_NEAR(three.at(11), 0.15 / 0.55, 1e-5);
  EXPECT_NEAR(three.at(12), 0.1 / 0.55, 1e-5);
  // Class 0 is never read: all of its mass goes nowhere.
  EXPECT_THAT(decode(unsmoothed, 480, costs({{0, 0.9f}, {1, 0.1f}})),
              testing::ElementsAre(testing::Pair(0, testing::DoubleNear(1.0, 1e-5))));
}

TEST(VisemeDecoder, SmoothsByPositionAndDropsTinyWeights) {
  VisemeDecoder decoder(16000, 0.030);
  const auto first = decode(decoder, 768, costs({{9, 0.99f}}));  // dt = 0.048 s
  EXPECT_NEAR(first.at(14), 1.0 - std::exp2(-1.6), 1e-5);
  const auto second = decode(decoder, 928, costs({{24, 0.99f}}));  // one 160-sample step
  const double g = 1.0 - std::exp2(-1.0 / 3.0);
  EXPECT_NEAR(second.at(1), g, 1e-5);
  EXPECT_NEAR(second.at(14), (1.0 - g) * (1.0 - std::exp2(-1.6)), 1e-5);
  // A repeated position takes the step's weights unsmoothed.
  EXPECT_THAT(decode(decoder, 928, costs({{24, 0.99f}})), testing::ElementsAre(testing::Pair(1, testing::DoubleNear(1.0, 1e-5))));
  // Decayed weights at or below 0.0001 are absent, not small.
  std::map<int, double> active;
  for (std::uint64_t p = 1088; active.size() != 1 || !active.contains(14); p += 160) {
    active = decode(decoder, p, costs({{9, 0.99f}}));
    ASSERT_LT(p, 20000u);
  }
  EXPECT_GT(active.at(14), 0.999);
  // A chain reset leaves the smoothing state alone.
  decoder.reset();
  EXPECT_EQ(decoder.active().size(), 1u);
}
