/*
 * Holds the settings and the surface of something that can be poked. PokeInteractor reads the
 * settings through const accessors and keeps the progress of a press on its own side, so several
 * interactors can share one target. Enter limits apply to a new candidate and exit limits to the
 * previous one. The patch bounds the touchable area, while its backing surface supplies normals
 * and depths.
 */
#pragma once

#include <memory>

#include "core/curve_timer.h"
#include "interaction/interactable.h"
#include "interaction/surface/surface.h"

namespace tacx::interaction {

class PokeInteractor;

// The target of poke interactors: a surface patch and the thresholds that decide
// when a fingertip hovers, presses, drags and lets go.
class PokeInteractable final : public PointerInteractable<PokeInteractor, PokeInteractable> {
 public:
  // Holds the contact point near where the press began. The largest travel so far, divided by
  // maxPinDistance, picks the curve value that scales the movement: 0.03 of 0.075 looks up 0.4. A
  // maxPinDistance of 0 leaves the movement unscaled.
  struct PositionPinning {
    bool enabled = false;
    float maxPinDistance = 0.075f;
    core::Curve pinningCurve = core::SmoothstepCurve{0.2f, 0, 1, 1};
    core::CurveTimer pinningTimer{core::SmoothstepCurve{0, 0, 1, 1}, 0.2f, core::TimeProvider::defaultProvider()};
  };
  // normal is compared with one frame's change in depth, tangent with the slide since the last
  // such push.
  struct DragThresholds {
    bool enabled = true;
    float normal = 0.01f;
    float tangent = 0.01f;
    core::CurveTimer easeTimer{0.05f, core::TimeProvider::defaultProvider()};
  };
  struct MinThresholds {
    bool enabled = false;
    float minNormal = 0.01f;
  };
  // Turns speed into a distance: 0 up to minSpeed, maxDistance from maxSpeed on, linear between.
  // The two speeds must differ, as their difference is a divisor.
  struct SpeedExpansion {
    bool enabled = false;
    float minSpeed, maxSpeed, maxDistance, decayRate;
  };
  struct RecoilAssist {
    bool enabled = true;
    SpeedExpansion pressExpansion{false, 0.28f, 3.0f, 0.04f, 0.275f};
    // This decayRate also shrinks the reselect depth while the expansion itself is disabled.
    SpeedExpansion pullbackExpansion{false, 0.2f, 1.1f, 0.05f, 0.075f};
    bool useAdaptiveSmoothing = false;
    core::Curve smoothingRateCurve = core::LinearCurve{0, 50, 1, 0.5f};
    float exitDistance = 0.02f;
    float thresholdOffset = 0.02f;
  };
  struct Config {
    float enterHoverNormal = 0.03f;
    float enterHoverTangent = 0.0f;
    float exitHoverNormal = 0.05f;
    float exitHoverTangent = 0.0f;
    // For both cancel limits, 0 or less switches the check off.
    float cancelSelectNormal = 0.3f;
    float cancelSelectTangent = 0.03f;
    PositionPinning positionPinning;
    DragThresholds dragThresholds;
    MinThresholds minThresholds;
    RecoilAssist recoilAssist;
  };

  PokeInteractable(Config config, std::shared_ptr<surface::ISurfacePatch> surfacePatch,
                   std::shared_ptr<IPointerEventTarget> target);
  ~PokeInteractable() override;

  void setSurfacePatch(std::shared_ptr<surface::ISurfacePatch> patch) { surfacePatch_ = std::move(patch); }

  const Config& config() const { return config_; }
  const PositionPinning& positionPinning() const { return config_.positionPinning; }
  const DragThresholds& dragThresholds() const { return config_.dragThresholds; }
  const MinThresholds& minThresholds() const { return config_.minThresholds; }
  const RecoilAssist& recoilAssist() const { return config_.recoilAssist; }
  float enterHoverNormal() const { return config_.enterHoverNormal; }
  float enterHoverTangent() const { return config_.enterHoverTangent; }
  float exitHoverNormal() const { return config_.exitHoverNormal; }
  float exitHoverTangent() const { return config_.exitHoverTangent; }
  surface::ISurfacePatch* surfacePatch() const { return surfacePatch_.get(); }
  float closeDistanceMargin() const { return closeDistanceMargin_; }
  std::int32_t tiebreakerScore() const { return tiebreakerScore_; }

  // Unlimited closest-point queries on the patch and on its backing surface.
  bool closestSurfacePoint(KYX::Vector3 point, surface::SurfaceHit& hit) const;
  bool closestBackingSurfacePoint(KYX::Vector3 point, surface::SurfaceHit& hit) const;

 private:
  Config config_;
  std::shared_ptr<surface::ISurfacePatch> surfacePatch_;
  float closeDistanceMargin_ = 0;
  std::int32_t tiebreakerScore_ = 0;
};

}  // namespace tacx::interaction
