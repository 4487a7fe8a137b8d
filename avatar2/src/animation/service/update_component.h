#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "kyxAvatar2/kyxAvatar2_Types.h"
#include "kyxAvatar2TrackingRecords.h"
#include "animation/layers/layer_list.h"
#include "entities/component.h"
#include "tracking/tracking_skeleton_records.h"

namespace animation {

class Animation;
class AssetsComponent;
class ControllerIkOffsets;
class CustomHandPoseLayer;
class FaceLayer;
class HandLayer;
class IAssetResolver;
class LayerStack;
class MoodLayer;
class Pose;
class ProceduralJointLayer;
class RetargetLayer;
class SharedPosePools;
class SkeletalConstraintSolverLayer;

// The entity's animation layer stack and its per-frame evaluation into the entity's
// output pose.
class UpdateComponent : public entities::Component {
 public:
  explicit UpdateComponent(avatar::Entity& entity);
  ~UpdateComponent() override;

  // Options chosen at entity creation; "mood" is the default-layers feature.
  void setAnalyticIk(bool on) { analyticIk_ = on; }
  bool analyticIk() const { return analyticIk_; }
  void setMood(bool on) { defaultLayers_ = on; }
  bool mood() const { return defaultLayers_; }
  void setConstraintSolverOption(bool on) { constraintSolverOption_ = on; }
  bool constraintSolverOption() const { return constraintSolverOption_; }

  // Steps the layers, then, for an active entity, evaluates them and copies the set
  // entries into the output pose; the stack's temporary poses come from scratch when
  // given, else from its own pool.
  void updateAnimation(float frameTime, SharedPosePools* scratch = nullptr);
  // What the last update touched, for the walk to load one avatar ahead.
  PrefetchTrickle loadAhead() const { return notes_.trickle(); }
  // Starts loading the component itself, for the prefetch one avatar later.
  void prefetchSelf() const;
  // Creates or refreshes the layer stack; a resolver without a hierarchy drops it.
  void setupLayers(const std::shared_ptr<IAssetResolver>& resolver);
  void onAssetsChanged(AssetsComponent& assets);
  void onRtRigAssetsChanged(AssetsComponent& assets);
  // With the default-layers feature: the face layer with its mood layer and the hand
  // layer (once there is a layer stack), then the behaviours' asset resolver.
  void createDefaultLayers();
  // Empty when there is none or it has gone with its face layer.
  std::shared_ptr<MoodLayer> getMoodLayer() const { return moodLayer_.lock(); }

  // The host's hand poses, side 0 left and 1 right. The layer of a side is made on
  // first use and added to the layer stack once there is one.
  kyxAvatar2Result ensureCustomHandPoseLayer(std::int32_t side);
  std::shared_ptr<CustomHandPoseLayer> getCustomHandPoseLayer(std::int32_t side) const;
  kyxAvatar2Result setCustomWristOffset(std::int32_t side, const kyxAvatar2Transform& transform);
  kyxAvatar2Result setCustomHandSkeleton(std::int32_t side, const kyxAvatar2TrackingSkeleton& skeleton);
  kyxAvatar2Result setCustomHandPose(std::int32_t side, const kyxAvatar2TrackingPose& pose);
  kyxAvatar2Result clearCustomHandPose(std::int32_t side);

  // The layers made without analytic IK, empty until there is a layer stack.
  const std::shared_ptr<RetargetLayer>& retargetLayer() const { return retargetLayer_; }
  const std::shared_ptr<SkeletalConstraintSolverLayer>& constraintSolverLayer() const {
    return constraintSolverLayer_;
  }
  const std::shared_ptr<ProceduralJointLayer>& proceduralJointLayer() const { return proceduralJointLayer_; }
  const std::shared_ptr<ControllerIkOffsets>& controllerIkOffsets() const { return controllerIkOffsets_; }
  // "HeadTracker_tgt" of the avatar's own hierarchy; -1 when not found.
  std::int32_t centerEyeJoint() const { return centerEyeJoint_; }

  AssetsComponent* getAssetsComponent() const;
  // The asset id of the assets' hierarchy item; 0 without one.
  std::uint32_t getHierarchyId() const;
  // The asset id of the runtime-rig collection, else of the legacy collection, else 0.
  std::uint32_t getCurrentHierarchyAssetId() const;
  const Pose* getOutputPose() const;
  LayerStack* layerStack() const { return layerStack_.get(); }

 private:
  // The IK layer of the analytic IK option, when the hierarchy has every IK joint.
  void addAnalyticIkLayer();
  // The face layer, with a mood layer from the service's mood state machine.
  void addFaceLayer();
  void createControllerIkOffsets();
  void createRetargetLayer();
  void createSkeletalConstraintSolverLayer();
  void replaceProceduralJointLayer();
  void findCenterEyeJoint();
  void updateCenterEye() const;
  // Adds the side's layer to the stack when there is one and the side was never added.
  void addCustomHandPoseLayerOnce(std::size_t side);
  // Hands the runtime-rig resolver the skeletons and resolvers of the assets.
  void resolveRuntimeRig(AssetsComponent& assets);

  Animation* animation_;
  // The avatar-skeleton pose the runtime rig retargets into.
  std::shared_ptr<Pose> retargetPose_;
  bool analyticIk_ = false;
  bool defaultLayers_ = false;
  bool constraintSolverOption_ = false;
  std::unique_ptr<LayerStack> layerStack_;
  std::weak_ptr<HandLayer> handLayer_;
  std::weak_ptr<FaceLayer> faceLayer_;
  std::weak_ptr<MoodLayer> moodLayer_;
  std::array<bool, 2> customHandPoseAdded_{false, false};
  std::shared_ptr<RetargetLayer> retargetLayer_;
  std::shared_ptr<SkeletalConstraintSolverLayer> constraintSolverLayer_;
  std::shared_ptr<ProceduralJointLayer> proceduralJointLayer_;
  std::int32_t centerEyeJoint_ = -1;
  std::shared_ptr<ControllerIkOffsets> controllerIkOffsets_;
  std::array<std::shared_ptr<CustomHandPoseLayer>, 2> customHandPoseLayers_;
  StepNotes notes_;
};

// The layer stack of a live entity's update component; null when any is missing.
LayerStack* getUpdateComponent(kyxAvatar2EntityId entityId);

}  // namespace animation
