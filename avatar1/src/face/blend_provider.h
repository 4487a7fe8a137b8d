#pragma once

#include <array>
#include <cstdint>

namespace kyxavatar {

inline constexpr std::size_t kActionUnitCount = 29;

// Facial action-unit weights in percent, 0 to 100.
using ActionUnitWeights = std::array<float, kActionUnitCount>;

// The thirty built-in expression presets every face carries.
struct ExpressionLibrary {
  ExpressionLibrary();
  std::int32_t count = 0;
  std::array<ActionUnitWeights, 30> presets{};
};

// Per-index maximum of into and from, into into.
void mergeMax(ActionUnitWeights& into, const ActionUnitWeights& from);
// The preset scaled by s.
ActionUnitWeights scaled(const ActionUnitWeights& preset, float s);

// One procedural source of the face's weights.
class BlendProvider {
 public:
  explicit BlendProvider(const ExpressionLibrary& library) : library_(library) {}
  BlendProvider(const BlendProvider&) = delete;
  BlendProvider& operator=(const BlendProvider&) = delete;
  virtual ~BlendProvider() = default;

  virtual const ActionUnitWeights& update(float elapsed) = 0;
  float weight(std::size_t index) const { return output_[index]; }
  const ActionUnitWeights& output() const { return output_; }

 protected:
  const ExpressionLibrary& library_;
  ActionUnitWeights output_{};
};

// The response curve of a row of the shared curve table at x.
float SampleCurve(std::size_t row, float x);

// The exact response of a first-order lag with rate k to a target moving linearly from
// previous to target over the step; the value stays as it was when k is 0 (the limit).
float firstOrderLag(float current, float previous, float target, float k);

}  // namespace kyxavatar
