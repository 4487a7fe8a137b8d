#pragma once

#include <array>
#include <cstddef>
#include <memory>

#include "animation/named_clip_ref.h"
#include "animation/layers/mixer_layer.h"

namespace animation {

// Adds one additive clip per viseme, each with its smoothed weight. Slots follow the
// viseme order, silence first.
class VisemeLayer : public MixerLayer {
 public:
  static constexpr std::size_t kVisemeCount = 15;
  using Weights = std::array<float, kVisemeCount>;

  // Smooths the incoming weights; writes all 15 outputs.
  class IFilter {
   public:
    virtual ~IFilter() = default;
    virtual void filter(const Weights& input, float dt, Weights& output) = 0;
  };

  // Without a filter the weights are used as they arrive.
  VisemeLayer(std::int32_t order, const std::array<NamedClipRef, kVisemeCount>& clips,
              std::unique_ptr<IFilter> filter);

  void setVisemeWeights(const Weights& weights) { inputWeights_ = weights; }
  const Weights& inputWeights() const { return inputWeights_; }
  const Weights& filteredWeights() const { return filteredWeights_; }
  const std::array<NamedClipRef, kVisemeCount>& visemeClips() const { return visemeClips_; }
  // The whole layer, its clip slots held in it, and the filter's springs.
  void noteState(StepNotes& notes) const override;

 protected:
  void doStep(float dt) override;
  void doEvaluation(const PoseMask* mask, Pose& out, const Pose& in, PosePool& pool) override;
  void doResolveAssets(const std::shared_ptr<IAssetResolver>& resolver) override;

 private:
  static constexpr Weights kSilence = {1.0f};

  std::array<NamedClipRef, kVisemeCount> visemeClips_;
  std::unique_ptr<IFilter> filter_;
  Weights inputWeights_ = kSilence;
  Weights filteredWeights_ = kSilence;
};

// Drives only the strongest viseme up, with a critically damped spring per viseme whose
// rate depends on the direction it moves.
class DefaultVisemeFilter final : public VisemeLayer::IFilter {
 public:
  struct Settings {
    float threshold;
    float riseRate;
    float fallRate;
  };

  explicit DefaultVisemeFilter(const Settings& settings)
      : threshold_(settings.threshold), riseRate_(settings.riseRate), fallRate_(settings.fallRate) {}

  void filter(const VisemeLayer::Weights& input, float dt, VisemeLayer::Weights& output) override;

  struct Spring {
    float value = 0.0f;
    float velocity = 0.0f;
  };
  const std::array<Spring, VisemeLayer::kVisemeCount>& state() const { return state_; }

 private:
  float threshold_;
  float riseRate_;
  float fallRate_;
  std::array<Spring, VisemeLayer::kVisemeCount> state_{};
};

}  // namespace animation
