#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "animation/hierarchy_mask.h"
#include "animation/ik/simple_aim_ik_solver.h"
#include "animation/ik/simple_head_pelvis_ik_solver.h"
#include "animation/layers/mixer_layer.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "core/math/transform.h"
#include "tracking/tracking_records.h"

namespace avatar {
class Entity;
}

namespace animation {

class ControllerIkOffsets;
class Hierarchy;

// A transform for the host's pre-IK callback, reported while its flag is set.
struct PreIkEndEffectorRecord {
  math::Transform transform;
  bool set = false;
};

// Brings the runtime rig's head and wrists of an entity to the user's: the pelvis moves
// the head onto the tracked head, and each arm aims at its wrist target (the host's
// end-effector override, else the tracked hand). Writes nothing while the entity's rig
// is not resolved.
class SkeletalConstraintSolverLayer final : public MixerLayer {
 public:
  static constexpr std::int32_t kLimbCount = 4;
  // The phase in which the solve reports its end-effector targets to the host.
  static constexpr std::uint8_t kSolvePhase = 1;

  SkeletalConstraintSolverLayer(avatar::Entity* entity, std::int32_t order);
  ~SkeletalConstraintSolverLayer() override;

  // Replaces the host's pre-IK callback; a null callback or enabled false stops the calls.
  void setPreIkCallback(kyxAvatar2PreIkEndEffectorTransformCallback callback, bool enabled);
  // Takes over the host's callback from the layer this one replaces.
  void adoptPreIkCallback(const SkeletalConstraintSolverLayer& previous) {
    preIkCallback_ = previous.preIkCallback_;
    preIkPhase_ = previous.preIkPhase_;
  }
  // Calls the pre-IK callback for each flagged record, in limb order, when a callback is
  // set, its phase is the given one (phase 0 never calls) and there is an entity.
  void report(std::uint8_t phase) const;

  // Builds the solvers and the mask for the current hierarchy once the entity's rig is
  // resolved and its tracking pose is alive; false (and not initialised) otherwise.
  bool initialize();
  bool initialized() const { return initialised_; }
  // The header and the state its evaluation checks first.
  void noteState(StepNotes& notes) const override;
  bool aimChainValid(std::int32_t limb) const { return aimChains_[static_cast<std::size_t>(limb)].valid; }
  const HierarchyMask* ikPoseMask() const { return ikPoseMask_.get(); }

  // Set by the update component; read by no step of this layer.
  std::uint8_t option = 0;
  std::shared_ptr<ControllerIkOffsets> controllerIkOffsets;

 protected:
  void doStep(float dt) override;
  void doEvaluation(const PoseMask* mask, Pose& out, const Pose& in, PosePool& pool) override;
  void doResolveAssets(const std::shared_ptr<IAssetResolver>& resolver) override;

 private:
  struct AimChain {
    std::int32_t root = -1;
    std::int32_t tip = -1;
    bool valid = false;
  };

  void solve(Pose& out, const Pose* inputPose, const kyxAvatar2TrackingState* tracking);
  void applyCorrection(Pose& out, bool inverse) const;

  avatar::Entity* entity_;
  std::shared_ptr<const Hierarchy> hierarchy_;
  std::array<AimChain, kLimbCount> aimChains_{};
  // Retarget joint types of each limb's joint in the entity's tracking pose.
  std::array<std::int32_t, kLimbCount> limbJoints_{-1, -1, -1, -1};
  std::array<std::optional<SimpleAimIkSolver>, kLimbCount> aimSolvers_;
  std::optional<SimpleHeadPelvisIkSolver> headPelvisSolver_;
  kyxAvatar2PreIkEndEffectorTransformCallback preIkCallback_ = nullptr;
  std::uint8_t preIkPhase_ = 0;
  std::array<PreIkEndEffectorRecord, kLimbCount> preIkRecords_{};
  bool initialised_ = false;
  std::unique_ptr<HierarchyMask> ikPoseMask_;
};

}  // namespace animation
