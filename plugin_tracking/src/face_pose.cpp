#include "face_pose.h"

#include <array>
#include <cstdint>

namespace tracking {
namespace {

constexpr int kNoSource = -1;
using RemapTable = std::array<std::int32_t, kyxAvatar2FaceExpressionCount>;

constexpr RemapTable weightSources() {
  RemapTable table{};
  table.fill(kNoSource);
  for (int i = 0; i <= 50; ++i) table[i] = i;
  for (int i = 51; i <= 53; ++i) table[i] = 50;
  for (int i = 54; i <= 57; ++i) table[i] = i - 3;
  table[60] = 55;
  table[61] = 56;
  for (int i = 66; i <= 71; ++i) table[i] = i - 9;
  return table;
}

constexpr RemapTable confidenceSources() {
  RemapTable table{};
  table.fill(0);
  for (int i : {0, 1, 28, 29}) table[i] = 1;
  for (int i = 12; i <= 23; ++i) table[i] = 1;
  for (int i = 66; i <= 69; ++i) table[i] = 1;
  for (int i : {58, 59, 62, 63, 64, 65}) table[i] = kNoSource;
  return table;
}

constexpr RemapTable kWeightSource = weightSources();
constexpr RemapTable kConfidenceSource = confidenceSources();

}  // namespace

void fillFacePose(const kyxpFaceState& face, kyxAvatar2FacePose& pose) {
  for (int i = 0; i < kyxAvatar2FaceExpressionCount; ++i) {
    const int weight = kWeightSource[i];
    const int confidence = kConfidenceSource[i];
    pose.expressionWeights[i] = weight == kNoSource ? 0.0f : face.weights[weight];
    pose.expressionConfidences[i] = confidence == kNoSource ? 0.0f : face.confidences[confidence];
  }
}

}  // namespace tracking
