#include "rig/channel_curve_nodes.h"

#include <cmath>
#include <sstream>

#include "core/math/quaternion.h"
#include "core/profiling/source_log.h"

namespace runtime_rig {
namespace {

// The segment of parameter t, clamped to [0, last] while still a float so that a NaN or
// a huge input never reaches the integer conversion.
std::size_t segmentOf(float t, std::size_t last) {
  float segment = std::floor(t);
  if (!(segment >= 0.0f)) segment = 0.0f;
  if (segment > static_cast<float>(last)) segment = static_cast<float>(last);
  return static_cast<std::size_t>(segment);
}

}  // namespace

float sampleStep(std::size_t sampleCount) {
  if (sampleCount >= 2) return static_cast<float>(1.0 / static_cast<double>(sampleCount - 1));
  KYX_LOG_AS(logger::Level::Critical, "RigGraph", "The sample set should contain at least 2 elements");
  return 0.0f;
}

ChannelCurveAccumulate::ChannelCurveAccumulate(IndexedValueRef<float> output, IndexedValueRef<const float> input,
                                               std::vector<float> samples)
    : output_(std::move(output)), input_(std::move(input)), samples_(std::move(samples)), step_(sampleStep(samples_.size())) {}

void ChannelCurveAccumulate::execute() {
  // Fewer than 2 samples make no curve: nothing is added.
  if (samples_.size() < 2) return;
  const float t = *input_.value / step_;
  const std::size_t i = segmentOf(t, samples_.size() - 2);
  const float f = t - static_cast<float>(i);
  *output_.value += (1.0f - f) * samples_[i] + f * samples_[i + 1];
}

std::string ChannelCurveAccumulate::describe(const animation::Pose& source, const animation::Pose& target) const {
  std::ostringstream text;
  text << "Channel Curve Constraint [SampleSet: [";
  for (float sample : samples_) text << sample << ", ";
  text << "]In: " << operandName(input_.value, sizeof(float), source, target)
       << ", Out: " << operandName(output_.value, sizeof(float), source, target) << ", ]";
  return text.str();
}

TransformCurveAccumulate::TransformCurveAccumulate(IndexedValueRef<math::Transform> output,
                                                   IndexedValueRef<const float> input,
                                                   std::vector<math::Transform> samples)
    : output_(std::move(output)), input_(std::move(input)), samples_(std::move(samples)), step_(sampleStep(samples_.size())) {}

void TransformCurveAccumulate::execute() {
  if (samples_.size() < 2) return;
  const float x = *input_.value;
  const std::size_t i = segmentOf((x > 0.0f ? x : 0.0f) / step_, samples_.size() - 2);
  const float f = x / step_ - static_cast<float>(i);
  const math::Transform& a = samples_[i];
  const math::Transform& b = samples_[i + 1];
  const glm::quat r = glm::slerp(a.rotation, b.rotation, f);
  const glm::vec3 p = (1.0f - f) * glm::vec3(a.translation) + f * glm::vec3(b.translation);
  math::Transform& out = *output_.value;
  out.rotation = math::quatMultiply(out.rotation, r);
  out.translation = glm::vec4(glm::vec3(out.translation) + p, 1.0f);
  out.scale.w = 1.0f;
}

std::string TransformCurveAccumulate::describe(const animation::Pose& source, const animation::Pose& target) const {
  return "Transform Curve Constraint [In: " + operandName(input_.value, sizeof(float), source, target) +
         ", Out: " + operandName(output_.value, sizeof(math::Transform), source, target) + ", ]";
}

std::string ChannelCurveLinearAccumulate::describe(const animation::Pose& source, const animation::Pose& target) const {
  std::ostringstream text;
  text << "Channel Curve Linear Constraint [Multiplier: " << multiplier_
       << "In: " << operandName(input_.value, sizeof(float), source, target)
       << ", Out: " << operandName(output_.value, sizeof(float), source, target) << ", ]";
  return text.str();
}

std::unique_ptr<TransformCurveAccumulate> makeTransformCurveConstraint(IndexedValueRef<math::Transform> output,
                                                                       IndexedValueRef<const float> input,
                                                                       const std::vector<math::Transform>& samples) {
  return std::make_unique<TransformCurveAccumulate>(std::move(output), std::move(input), samples);
}

}  // namespace runtime_rig
