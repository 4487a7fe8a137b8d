#pragma once

#include <memory>
#include <vector>

#include "core/math/transform.h"
#include "rig/rig_node.h"
#include "rig/value_ref.h"

namespace runtime_rig {

// The step between the parameters of n evenly spaced samples over [0, 1]: 1 / (n - 1),
// or 0, with an error, for fewer than 2 samples.
float sampleStep(std::size_t sampleCount);

// Adds the value sampled from the curve at the input to the output channel.
class ChannelCurveAccumulate final : public RigNode {
 public:
  ChannelCurveAccumulate(IndexedValueRef<float> output, IndexedValueRef<const float> input, std::vector<float> samples);
  void execute() override;
  std::string describe(const animation::Pose& source, const animation::Pose& target) const override;

 private:
  IndexedValueRef<float> output_;
  IndexedValueRef<const float> input_;
  std::vector<float> samples_;
  float step_;
};

// Turns and moves the output transform by the transform sampled at the input. The output
// is changed in place: the graph rewrites it earlier in the pass for an absolute result.
class TransformCurveAccumulate final : public RigNode {
 public:
  TransformCurveAccumulate(IndexedValueRef<math::Transform> output, IndexedValueRef<const float> input,
                           std::vector<math::Transform> samples);
  void execute() override;
  std::string describe(const animation::Pose& source, const animation::Pose& target) const override;

 private:
  IndexedValueRef<math::Transform> output_;
  IndexedValueRef<const float> input_;
  std::vector<math::Transform> samples_;
  float step_;
};

// Adds the input times the multiplier to the output channel.
class ChannelCurveLinearAccumulate final : public RigNode {
 public:
  ChannelCurveLinearAccumulate(IndexedValueRef<float> output, IndexedValueRef<const float> input, float multiplier)
      : output_(std::move(output)), input_(std::move(input)), multiplier_(multiplier) {}
  void execute() override { *output_.value += *input_.value * multiplier_; }
  std::string describe(const animation::Pose& source, const animation::Pose& target) const override;

 private:
  IndexedValueRef<float> output_;
  IndexedValueRef<const float> input_;
  float multiplier_;
};

std::unique_ptr<TransformCurveAccumulate> makeTransformCurveConstraint(IndexedValueRef<math::Transform> output,
                                                                       IndexedValueRef<const float> input,
                                                                       const std::vector<math::Transform>& samples);

}  // namespace runtime_rig
