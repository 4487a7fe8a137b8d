/*
 * Declares a mixer layer that holds one weight and one hierarchy index per tracked face channel,
 * paired by position. Steps refresh the weights, asset resolution refreshes the indices, and
 * evaluation joins the two.
 */
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "animation/layers/mixer_layer.h"
#include "animation/service/face_channels.h"

namespace avatar {
class Entity;
}

namespace animation {

class Hierarchy;

// Writes the host's tracked face weights onto the matching face channels, while the
// entity's runtime rig is resolved.
class FacePoseProviderLayer final : public MixerLayer {
 public:
  FacePoseProviderLayer(const avatar::Entity* entity, std::int32_t order);
  ~FacePoseProviderLayer() override;

  const std::array<float, kTrackedFaceChannelCount>& weights() const { return weights_; }
  const std::array<std::int32_t, kTrackedFaceChannelCount>& channelIndices() const { return channelIndices_; }
  bool runtimeRig() const { return runtimeRig_; }
  // The weights and indices are in-place arrays, so the object's own bytes include them.
  void noteState(StepNotes& notes) const override { notes.note(this, sizeof(*this)); }

 protected:
  void doStep(float dt) override;
  void doEvaluation(const PoseMask* mask, Pose& out, const Pose& in, PosePool& pool) override;
  void doResolveAssets(const std::shared_ptr<IAssetResolver>& resolver) override;

 private:
  // Held as a plain pointer and not owned.
  const avatar::Entity* entity_;
  // Starts at zero and keeps its last values through steps that bring no usable input.
  std::array<float, kTrackedFaceChannelCount> weights_{};
  std::shared_ptr<const Hierarchy> hierarchy_;
  bool runtimeRig_ = false;
  // In tracked-channel order; -1 marks a channel the hierarchy lacks.
  std::array<std::int32_t, kTrackedFaceChannelCount> channelIndices_{};
};

}  // namespace animation
