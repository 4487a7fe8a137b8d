/*
 * Builds the expression presets and holds the weight and curve helpers that the face's providers
 * share. Presets are picked by position and weights by action-unit index, so reordering either
 * changes what a provider shows.
 */
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "curves/curve_table.h"
#include "face/blend_provider.h"

namespace kyxavatar {
namespace {

using Entry = std::pair<int, float>;

// Turns (index, percent) pairs into a full row. Units not listed stay 0, an index given twice
// keeps its last value, and each index must be below 29 because operator[] does not check it.
ActionUnitWeights preset(std::initializer_list<Entry> entries) {
  ActionUnitWeights weights{};
  for (const Entry& entry : entries) weights[static_cast<std::size_t>(entry.first)] = entry.second;
  return weights;
}

}  // namespace

// Preset and unit numbers differ: preset 11 drives unit 12, preset 12 drives unit 11, and preset
// 14 drives unit 3 alone.
ExpressionLibrary::ExpressionLibrary()
    : count(30),
      presets{
          preset({}),
          preset({{6, 30}, {19, 20}, {20, 70}, {21, 70}, {27, 20}}),
          preset({{6, 50}, {19, 30}, {21, 70}, {27, 20}}),
          preset({{27, 40}}),
          preset({{24, 20}, {25, 24}}),
          preset({{17, 80}, {14, 20}, {4, 16}, {5, 10}}),
          preset({{0, 40}, {1, 20}}),
          preset({{2, 20}}),
          preset({{8, 65}}),
          preset({{9, 70}}),
          preset({{10, 70}}),
          preset({{12, 70}}),
          preset({{11, 70}}),
          preset({{13, 70}}),
          preset({{3, 100}}),
          preset({{19, 20}, {21, 100}, {27, 20}}),
          preset({{14, 50}, {16, 10}, {18, 40}, {19, 40}, {21, 40}, {24, 30}, {27, 70}, {28, 4}}),
          preset({{14, 70}, {27, 60}, {28, 30}}),
          preset({{15, 60}, {18, 30}, {19, 20}, {23, 20}, {24, 9}, {28, 8}}),
          preset({{14, 70}, {15, 20}, {18, 60}, {19, 8}, {24, 10}, {28, 8}}),
          preset({{14, 60}, {16, 9}, {18, 70}, {19, 20}}),
          preset({{14, 40}, {15, 20}, {16, 7}, {17, 20}, {18, 30}, {19, 7}, {20, 20}, {24, 20}, {27, 20}, {28, 4}}),
          preset({{14, 20}, {15, 60}, {18, 18}}),
          preset({{14, 40}, {18, 60}, {19, 40}, {21, 60}, {24, 4}, {27, 10}}),
          preset({{28, 50}}),
          preset({{14, 60}, {28, 30}}),
          preset({{14, 70}, {15, 30}, {28, 30}}),
          preset({{18, 50}, {19, 60}, {24, 17}, {28, 18}}),
          preset({{18, 18}, {19, 80}, {21, 30}, {24, 37}, {27, 10}, {28, 15}}),
          preset({{0, 50}, {1, 20}, {3, 25}, {6, 100}, {14, 40}, {16, 10}, {17, 50}, {20, 70}, {28, 40}}),
      } {}

void mergeMax(ActionUnitWeights& into, const ActionUnitWeights& from) {
  for (std::size_t i = 0; i < kActionUnitCount; ++i) into[i] = std::max(into[i], from[i]);
}

ActionUnitWeights scaled(const ActionUnitWeights& preset, float s) {
  ActionUnitWeights out{};
  for (std::size_t i = 0; i < kActionUnitCount; ++i) out[i] = preset[i] * s;
  return out;
}

float SampleCurve(std::size_t row, float x) { return curves::sampleCurve(row, x); }

// v is how far the value trails a steadily moving target once it has settled. With current 0,
// previous and target 1 and k = 1, v is 0 and the result is 1 - e^-1, about 0.63.
float firstOrderLag(float current, float previous, float target, float k) {
  if (!(k != 0)) return current;
  const float v = (target - previous) / k;
  return std::exp(-k) * (current - previous + v) + target - v;
}

}  // namespace kyxavatar
