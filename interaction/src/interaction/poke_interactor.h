#pragma once

#include <memory>
#include <unordered_map>

#include "core/curve_timer.h"
#include "core/time_provider.h"
#include "interaction/interactor.h"
#include "interaction/poke_interactable.h"

namespace tacx::interaction {

// A fingertip sphere that hovers the poke interactable it approaches, selects it
// when it pushes through the surface and keeps a contact point while pressing.
class PokeInteractor final : public PointerInteractor<PokeInteractor, PokeInteractable> {
 public:
  struct Config {
    float releaseDistance = 0.002f;
    float distanceTieTolerance = 0.001f;
    float radius = 0.005f;
  };

  // An optional source of the fingertip position (none is supplied by the host).
  class IPositionSource {
   public:
    virtual ~IPositionSource() = default;
    virtual KYX::Vector3 position() const = 0;
  };

  PokeInteractor(const Config* config, std::shared_ptr<active_state::IActiveState> activeState,
                 std::shared_ptr<core::IPayload> payload, std::shared_ptr<IPositionSource> positionSource,
                 core::TimeProvider* timeProvider);
  ~PokeInteractor() override;

  // Takes effect at the next frame.
  void setPointTransform(const KYX::Pose& pose) { pointTransform_ = pose; }

  KYX::Vector3 contactPoint() const { return contactPoint_; }
  KYX::Vector3 contactNormal() const { return contactNormal_; }
  KYX::Vector3 position() const { return position_; }
  float radius() const { return config_.radius; }
  bool inContact() const { return inContact_; }

  // Signed distance above the backing surface less the radius, and the sideways
  // distance from the patch less the radius.
  float normalDistance(const PokeInteractable& i, KYX::Vector3 p) const;
  float tangentDistance(const PokeInteractable& i, KYX::Vector3 p) const;

  // Invoked with the new value whenever inContact changes.
  core::HandlerList<bool> contactChangedHandlers;

 protected:
  PokeInteractor* self() override { return this; }
  void doPreprocess() override;
  void doHoverUpdate() override;
  void doSelectUpdate() override;
  bool computeShouldSelect() override;
  bool computeShouldUnselect() override { return pressedInteractable_ == nullptr; }
  void selectedInteractableSet(PokeInteractable* i) override;
  void doPostprocess() override;
  PokeInteractable* computeCandidate() override;
  void doDisable() override;
  KYX::Pose pointerPose() override;
  void interactableUntracked(PokeInteractable* i) override;

 private:
  struct CachedHit {
    std::uint64_t frame = 0;
    bool found = false;
    surface::SurfaceHit hit;
  };
  class Ranking;

  const CachedHit& cachedSurfaceHit(PokeInteractable* i);
  const CachedHit& cachedBackingHit(PokeInteractable* i);
  KYX::Vector3 carriedPreviousPosition(PokeInteractable* i) const;
  float depth(const PokeInteractable& i, KYX::Vector3 p) const;
  bool isWithinReach(PokeInteractable* i);
  bool isAboveSurface(KYX::Vector3 p, PokeInteractable* i) const;
  bool passesQueries(PokeInteractable* i);
  PokeInteractable* hoverCandidate();
  PokeInteractable* pressCandidate();
  bool updateContactPoint(PokeInteractable* i);
  bool shouldCancelSelect(PokeInteractable* i) const;
  void updateSpeedOffset(const PokeInteractable::SpeedExpansion& record, KYX::Vector3 n);
  bool checkRecoil(PokeInteractable* i);
  void updateReselectDepth(PokeInteractable* i, float x, bool entering);
  void cancel(PokeInteractable* i);
  void setContact(bool value);
  float now() const { return timeProvider_->getTime(); }

  Config config_;
  std::shared_ptr<IPositionSource> positionSource_;
  KYX::Pose pointTransform_;
  KYX::Vector3 contactPoint_, contactNormal_;
  KYX::Vector3 position_, previousPosition_;
  PokeInteractable* previousCandidate_ = nullptr;
  PokeInteractable* pressedInteractable_ = nullptr;
  PokeInteractable* recoilInteractable_ = nullptr;
  KYX::Vector3 lastLocalSurfacePoint_, pinOrigin_, anchorLocalPoint_, localContactPoint_;
  bool recoiling_ = false;
  bool dragging_ = false;
  core::CurveTimer dragEaseTimer_;
  core::CurveTimer pinEaseTimer_;
  KYX::Vector3 normalMoveLocalPoint_;
  float maxPinTravel_ = 0;
  float lastPostprocessTime_ = 0;
  core::TimeProvider* timeProvider_;
  std::unordered_map<PokeInteractable*, CachedHit> surfaceHits_;
  std::unordered_map<PokeInteractable*, CachedHit> backingHits_;
  KYX::Vector3 queryPosition_;
  std::uint64_t frame_ = 1;
  // Inverse of each interactable's frame at the end of the previous frame.
  std::unordered_map<PokeInteractable*, KYX::Pose> previousSurfaceFrames_;
  float speedOffset_ = 0, maxDepth_ = 0, reselectDepth_ = 0;
  bool inContact_ = false;
  float dragEaseProgress_ = 0, pinEaseProgress_ = 0;
};

}  // namespace tacx::interaction
