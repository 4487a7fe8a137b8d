#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "animation/layers/mixer_layer.h"

namespace avatar {
class Entity;
}

namespace animation {

// Turns the host's tracked eye orientations into a pitch and a yaw per eye, re-aims
// both eyes at the tracked vergence point from the avatar's own eye positions, keeps
// the angles inside an ellipse of eye motion and writes the eye joints.
class EyePoseProviderLayer final : public MixerLayer {
 public:
  // Eye 0 is the left eye. Angles in radians: yaw positive to the left, pitch upward.
  struct EyeState {
    std::int32_t jointIndex = -1;
    bool valid = false;
    float pitch = 0.0f;
    float yaw = 0.0f;
    glm::vec3 position{0.0f};
    glm::quat postRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat preRotation{1.0f, 0.0f, 0.0f, 0.0f};
  };
  struct Limits {
    float inward = 0.27925268f;
    float outward = 0.4537856f;
    float up = 0.2268928f;
    float down = 0.20943952f;
  };

  EyePoseProviderLayer(const avatar::Entity* entity, std::int32_t order);
  ~EyePoseProviderLayer() override;

  // Each angle over the limit on its side, sign kept, unclamped: left yaw, left pitch,
  // right yaw, right pitch.
  std::array<float, 4> getNormalizedEyeAngles() const;

  const std::array<EyeState, 2>& eyes() const { return eyes_; }
  float avatarEyeDistance() const { return avatarEyeDistance_; }
  void setClampEnabled(bool enabled) { clampEnabled_ = enabled; }
  const Limits& limits() const { return limits_; }
  void noteState(StepNotes& notes) const override { notes.note(this, sizeof(*this)); }

 protected:
  void doStep(float dt) override;
  void doEvaluation(const PoseMask* mask, Pose& out, const Pose& in, PosePool& pool) override;
  void doResolveAssets(const std::shared_ptr<IAssetResolver>& resolver) override;

 private:
  void reaimAtVergencePoint(const std::array<glm::vec3, 2>& horizontal);
  void clampToEllipse(std::size_t eye);

  const avatar::Entity* entity_;
  std::array<EyeState, 2> eyes_{};
  float avatarEyeDistance_ = 0.0f;
  bool clampEnabled_ = true;
  Limits limits_{};
  bool runtimeRig_ = false;
};

}  // namespace animation
