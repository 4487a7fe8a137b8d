/*
 * Builds an entity's animation layers when its assets change, and each frame turns them, or an
 * enabled behaviour, into the entity's output pose. An asset change first feeds the rig resolver;
 * whether the rig is then resolved decides which asset resolver the layer stack and the behaviour
 * work from. A frame steps the source, evaluates it, retargets the result if a rig is resolved,
 * and copies the set entries into the output component. The centre eye and the controller IK
 * offsets are refreshed last, since they read the finished poses. Layers hosts set by hand are
 * kept per side and can exist before the stack does.
 */
#include "animation/service/update_component.h"

#include "animation/asset_resolver.h"
#include "animation/hierarchy.h"
#include "animation/pose_operations.h"
#include "animation/ik/ik_joint_indices.h"
#include "animation/ik/ik_layers.h"
#include "animation/debug/debug_draw.h"
#include "animation/layers/hand_layer.h"
#include "animation/layers/layer_stack.h"
#include "animation/layers/mood_layer.h"
#include "animation/layers/procedural_joint_layer.h"
#include "logger/logger.h"
#include "core/object.h"
#include "core/profiling/source_log.h"
#include "rig/resolver/rig_resolver_component.h"
#include "animation/service/assets_component.h"
#include "animation/ik/controller_ik_offsets.h"
#include "animation/layers/custom_hand_pose_layer.h"
#include "animation/layers/face_layer.h"
#include "animation/service/facet_lookup.h"
#include "animation/layers/retarget_layer.h"
#include "animation/service/rig_state.h"
#include "animation/layers/skeletal_constraint_solver_layer.h"
#include "animation/service/animation.h"
#include "animation/shared_pose_pools.h"
#include "assets/animation_items.h"
#include "assets/item_collection.h"
#include "behavior/nodes/avatar/layer_clip_defaults.h"
#include "behavior/legacy/legacy_behavior_component.h"
#include "behavior/system/behavior_component.h"
#include "entities/animation_input_data_component.h"
#include "entities/animation_output_data_component.h"
#include "entities/model_component.h"
#include "entities/entity.h"
#include "tracking/tracking_conversions.h"

namespace animation {
namespace {

// A layer gets its order when it is made, apart from the sequence of addLayer calls: setupLayers
// adds custom hand pose layers (400) before the retarget layer (100).
constexpr std::int32_t kAnalyticIkLayerOrder = 0;
constexpr std::int32_t kRetargetLayerOrder = 100;
constexpr std::int32_t kConstraintSolverLayerOrder = 200;
constexpr std::int32_t kHandLayerOrder = 300;
constexpr std::int32_t kCustomHandPoseLayerOrder = 400;
constexpr std::int32_t kFaceLayerOrder = 500;
constexpr std::int32_t kProceduralJointLayerOrder = 1000;

// The entity's behaviour component when it is enabled, so drives the entity; else null.
avatar::behavior::system::BehaviorComponent* drivingBehaviour(const avatar::Entity& entity) {
  auto* behaviour = entity.getComponent<avatar::behavior::system::BehaviorComponent>();
  return behaviour != nullptr && behaviour->isEnabled() ? behaviour : nullptr;
}

// Takes the slot's layer out of the stack and adds the new one in its place, at full weight.
template <class Layer>
void replaceInStack(LayerStack& stack, std::shared_ptr<Layer>& slot, std::shared_ptr<Layer> layer) {
  // The old layer has to leave first: once the slot is overwritten, there is no pointer left here
  // to remove it by.
  if (slot) stack.removeLayer(slot);
  slot = std::move(layer);
  slot->setWeight(1.0f);
  stack.addLayer(slot);
}

// Reaches a disabled behaviour too, unlike drivingBehaviour, so one that is enabled later already
// has its resolver.
void setBehaviourContext(const avatar::Entity& entity, const std::shared_ptr<IAssetResolver>& resolver) {
  if (auto* behaviour = entity.getComponent<avatar::behavior::system::BehaviorComponent>())
    behaviour->setAnimationContext(resolver);
}

}  // namespace

// The service may be null. Most uses of the pointer check it themselves, but addFaceLayer relies
// on its caller having done so.
UpdateComponent::UpdateComponent(avatar::Entity& entity) : entities::Component(entity), animation_(runningAnimation()) {
  if (animation_ != nullptr) animation_->addUpdateComponent(this);
}

UpdateComponent::~UpdateComponent() {
  // Looks the service up anew, because the stored animation_ would dangle if the service had gone
  // first.
  if (Animation* animation = findRunningAnimation()) animation->removeUpdateComponent(this);
}

// The entity is noted with the rest: reaching it here would wait for this component.
void UpdateComponent::prefetchSelf() const { prefetchBytes(this, sizeof(*this)); }

void UpdateComponent::updateAnimation(float frameTime, SharedPosePools* scratch) {
  avatar::Entity& owner = entity();
  // The notes are gathered afresh on each update, so loadAhead reports what the latest one
  // touched.
  notes_.clear();
  const StepNotesScope noting(notes_);
  owner.noteFor<entities::AnimationOutputDataComponent, entities::ModelComponent,
                runtime_rig::resolver::RigResolverComponent, avatar::behavior::legacy::Component,
                avatar::behavior::system::BehaviorComponent, entities::AnimationInputDataComponent>(notes_);
  const avatar::RootRecord root = owner.getRootTransform();
  debug::setThreadDebugRootTransform({root.transform, root.skeletonDrawingFlags});
  auto* output = owner.getComponent<entities::AnimationOutputDataComponent>();
  avatar::behavior::system::BehaviorComponent* behaviour = drivingBehaviour(owner);
  // Readiness means a finished output for a behaviour, and a layer stack otherwise. Past this
  // check a null behaviour implies that layerStack_ exists, which the unguarded uses below depend
  // on.
  if (behaviour != nullptr ? !behaviour->isOutputReady() : !layerStack_) {
    // With nothing to play, the default pose replaces whatever an earlier frame left.
    if (output != nullptr) output->pose.resetToDefault();
    return;
  }
  if (behaviour != nullptr) {
    behaviour->update(frameTime);
  } else {
    layerStack_->step(frameTime);
  }
  // Checked after stepping, so the time of an inactive entity runs on while the cost of evaluating
  // and copying is saved.
  if (!owner.isActive() || output == nullptr) return;
  notePose(notes_, output->pose);
  if (layerStack_) layerStack_->noteFor(notes_);
  if (controllerIkOffsets_) notes_.note(controllerIkOffsets_.get(), sizeof(ControllerIkOffsets));
  if (behaviour == nullptr) {
    // The shared pool is chosen by hierarchy, so a stack without one falls back to its own poses.
    if (scratch != nullptr && layerStack_->hierarchy()) {
      layerStack_->evaluate(nullptr, scratch->poolFor(layerStack_->hierarchy()));
    } else {
      layerStack_->evaluate(nullptr);
    }
  }
  // Output 0 feeds the entity here, while getOutputPose hands out the behaviour's output 1.
  const Pose* source = behaviour != nullptr ? behaviour->outputPose(0) : &layerStack_->outputPose();
  if (source == nullptr) return;
  const bool rigActive = hasResolvedRig(owner);
  if (rigActive) {
    // A resolved rig without a target skeleton has nowhere to retarget into; the output then keeps
    // its last pose.
    if (!retargetPose_) return;
    // No null check is needed: hasResolvedRig was true, so the resolver component exists.
    owner.getComponent<runtime_rig::resolver::RigResolverComponent>()->retarget(*source, *retargetPose_);
    source = retargetPose_.get();
  }
  // When nothing could be copied, the steps that read the result are skipped as well.
  if (!output->pose.copyMaskedEntries(source->setMask, *source)) return;
  // The entries the source did not set would otherwise keep old values. A retargeted pose is not
  // filled in this way.
  if (!rigActive) output->pose.fillUnsetFromDefaultPose(source->setMask, true, false);
  updateCenterEye();
  if (controllerIkOffsets_) controllerIkOffsets_->refresh(source->jointTransforms);
}

void UpdateComponent::updateCenterEye() const {
  auto* legacy = entity().getComponent<avatar::behavior::legacy::Component>();
  const auto* output = entity().getComponent<entities::AnimationOutputDataComponent>();
  // The joint index is -1 until findCenterEyeJoint succeeds, and must not be used for a lookup.
  if (legacy == nullptr || output == nullptr || centerEyeJoint_ < 0) return;
  // Reads the output pose, so this has to run after the frame's copy.
  std::optional<math::Transform> eye = getWorldSpaceJointTransform(output->pose, centerEyeJoint_);
  if (!eye) return;
  // The eyes look along the joint's axis turned half a revolution about its Y axis.
  eye->rotation = eye->rotation * glm::quat(0.0f, 0.0f, 1.0f, 0.0f);
  legacy->setCenterEyeTransform(*eye);
}

void UpdateComponent::setupLayers(const std::shared_ptr<IAssetResolver>& resolver) {
  // Cleared first, so that the index of a former skeleton cannot survive a dropped stack or a
  // failed search.
  centerEyeJoint_ = -1;
  if (!resolver || !resolver->getHierarchy()) {
    // The constraint solver layer is not released with the others; a solver made later takes over
    // its pre-IK callback.
    customHandPoseLayers_ = {};
    retargetLayer_.reset();
    proceduralJointLayer_.reset();
    handLayer_.reset();
    layerStack_.reset();
    return;
  }
  if (layerStack_) {
    // An existing stack is refreshed, not rebuilt, so the layers in it need not be made again. The
    // offsets are made anew because they are looked up in the stack's hierarchy.
    layerStack_->refresh();
    createControllerIkOffsets();
  } else {
    layerStack_ = std::make_unique<LayerStack>(resolver);
    // Picks up hand pose layers that the host had made before there was a stack.
    for (std::size_t side = 0; side < 2; ++side) addCustomHandPoseLayerOnce(side);
    // Analytic IK stands in for the retarget, solver and procedural joint layers. If its joints
    // are not found, those three are not added instead.
    if (analyticIk_) {
      addAnalyticIkLayer();
    } else {
      createRetargetLayer();
      createSkeletalConstraintSolverLayer();
      replaceProceduralJointLayer();
    }
  }
  // The mood layer is held weakly, so an empty lock means that it was never made or has gone. The
  // default layers wait until the service has its pending packages.
  if (!moodLayer_.lock() && animation_ != nullptr && animation_->pendingAnimPackagesDelivered())
    createDefaultLayers();
  findCenterEyeJoint();
}

void UpdateComponent::findCenterEyeJoint() {
  const AssetsComponent* assets = getAssetsComponent();
  if (assets == nullptr) {
    KYX_LOG_AS(logger::Level::Critical, "UpdateComponent",
        "Failed to get asset component while updating center eye joint");
  } else if (assets->originalHierarchyItem() && assets->originalHierarchyItem()->hierarchy()) {
    // Searched in the avatar's original skeleton and not the runtime rig's, since updateCenterEye
    // applies the index to the output pose.
    centerEyeJoint_ = assets->originalHierarchyItem()->hierarchy()->findJointIndex("HeadTracker_tgt");
  }
  // Also reached when there is no assets component, so that case logs both messages.
  if (centerEyeJoint_ < 0) KYX_LOG_AS(logger::Level::Critical, "UpdateComponent", "Failed to get center eye joint");
}

void UpdateComponent::createControllerIkOffsets() {
  // Needs a layer stack with a hierarchy. The object is replaced, not changed, so the solver must
  // be handed the new one or it would go on using the old offsets.
  controllerIkOffsets_ =
      std::make_shared<ControllerIkOffsets>(*layerStack_->hierarchy(), "LeftHandTracker_tgt", "RightHandTracker_tgt");
  if (constraintSolverLayer_) constraintSolverLayer_->controllerIkOffsets = controllerIkOffsets_;
}

void UpdateComponent::createRetargetLayer() {
  if (!layerStack_) {
    retargetLayer_.reset();
    return;
  }
  replaceInStack(*layerStack_, retargetLayer_, std::make_shared<RetargetLayer>(&entity(), kRetargetLayerOrder));
}

void UpdateComponent::createSkeletalConstraintSolverLayer() {
  if (!layerStack_) {
    constraintSolverLayer_.reset();
    return;
  }
  auto solver = std::make_shared<SkeletalConstraintSolverLayer>(&entity(), kConstraintSolverLayerOrder);
  solver->option = constraintSolverOption_ ? 1 : 0;
  // Must happen before the slot is replaced: the callback is taken from the outgoing solver, so a
  // host's callback survives the change.
  if (constraintSolverLayer_) solver->adoptPreIkCallback(*constraintSolverLayer_);
  replaceInStack(*layerStack_, constraintSolverLayer_, std::move(solver));
  // The new solver has no offsets until this call passes them to it.
  createControllerIkOffsets();
}

void UpdateComponent::replaceProceduralJointLayer() {
  replaceInStack(*layerStack_, proceduralJointLayer_, std::make_shared<ProceduralJointLayer>(kProceduralJointLayerOrder));
}

void UpdateComponent::addCustomHandPoseLayerOnce(std::size_t side) {
  // The flag stays set when clearCustomHandPose takes the layer out, so a cleared layer is not put
  // back from here; the pose and wrist setters add it themselves.
  if (!customHandPoseLayers_[side] || !layerStack_ || customHandPoseAdded_[side]) return;
  layerStack_->addLayer(customHandPoseLayers_[side]);
  customHandPoseAdded_[side] = true;
}

kyxAvatar2Result UpdateComponent::ensureCustomHandPoseLayer(std::int32_t side) {
  // Side 0 is left and every other value counts as right, so the index stays within the two slots:
  // side 5 gives 1.
  const std::size_t index = side == 0 ? 0 : 1;
  if (!customHandPoseLayers_[index])
    customHandPoseLayers_[index] =
        std::make_shared<CustomHandPoseLayer>(static_cast<std::int32_t>(index), kCustomHandPoseLayerOrder);
  addCustomHandPoseLayerOnce(index);
  return kyxAvatar2Result_Success;
}

std::shared_ptr<CustomHandPoseLayer> UpdateComponent::getCustomHandPoseLayer(std::int32_t side) const {
  return customHandPoseLayers_[side == 0 ? 0 : 1];
}

kyxAvatar2Result UpdateComponent::setCustomWristOffset(std::int32_t side, const kyxAvatar2Transform& transform) {
  ensureCustomHandPoseLayer(side);
  const std::shared_ptr<CustomHandPoseLayer>& layer = customHandPoseLayers_[side == 0 ? 0 : 1];
  const kyxAvatar2Result result = layer->setWristOffset(tracking::toTransform(transform));
  // A refused offset leaves the layer's weight as it was.
  if (result != kyxAvatar2Result_Success) return result;
  layer->setWeight(1.0f);
  // Added here directly, because after a clear the once-only helper would not bring the layer
  // back.
  if (layerStack_) layerStack_->addLayer(layer);
  return kyxAvatar2Result_Success;
}

kyxAvatar2Result UpdateComponent::setCustomHandSkeleton(std::int32_t side, const kyxAvatar2TrackingSkeleton& skeleton) {
  ensureCustomHandPoseLayer(side);
  // Leaves weight and stack alone, so a skeleton by itself does not bring a cleared layer back;
  // setting a pose or wrist offset does.
  return customHandPoseLayers_[side == 0 ? 0 : 1]->setSkeleton(skeleton);
}

kyxAvatar2Result UpdateComponent::setCustomHandPose(std::int32_t side, const kyxAvatar2TrackingPose& pose) {
  ensureCustomHandPoseLayer(side);
  const std::shared_ptr<CustomHandPoseLayer>& layer = customHandPoseLayers_[side == 0 ? 0 : 1];
  const kyxAvatar2Result result = layer->setPose(pose);
  // As with the wrist offset, a refused pose neither raises the weight nor returns a cleared layer
  // to the stack.
  if (result != kyxAvatar2Result_Success) return result;
  layer->setWeight(1.0f);
  if (layerStack_) layerStack_->addLayer(layer);
  return kyxAvatar2Result_Success;
}

kyxAvatar2Result UpdateComponent::clearCustomHandPose(std::int32_t side) {
  const std::shared_ptr<CustomHandPoseLayer>& layer = customHandPoseLayers_[side == 0 ? 0 : 1];
  // Having nothing to clear counts as success. A layer that is not yet backed by a stack keeps its
  // pose.
  if (!layer || !layerStack_) return kyxAvatar2Result_Success;
  layer->clear();
  layer->setWeight(0.0f);
  // The slot still holds the layer, so a later pose reuses the same object.
  layerStack_->removeLayer(layer);
  return kyxAvatar2Result_Success;
}

void UpdateComponent::addAnalyticIkLayer() {
  const std::shared_ptr<const Hierarchy>& hierarchy = layerStack_->hierarchy();
  IkJointIndices joints;
  // Finds the joints in the hierarchy; the check that follows keeps a skeleton lacking some of
  // them from getting a layer.
  joints.resolve(*hierarchy);
  if (!joints.isValidFor(*hierarchy)) {
    KYX_LOG_AS(logger::Level::Critical, "UpdateComponent", "Could not create analytic ik for avatar.");
    return;
  }
  auto layer = std::make_shared<SimpleAvatarIkLayer>(kAnalyticIkLayerOrder, hierarchy, joints, &entity());
  layer->setWeight(1.0f);
  layerStack_->addLayer(layer);
}

void UpdateComponent::addFaceLayer() {
  std::shared_ptr<MoodLayer> mood = moodLayer_.lock();
  // A mood layer that is still alive is reused. Without a state machine the face layer is made all
  // the same, with a null mood.
  if (!mood) {
    std::shared_ptr<asset::AnimStatMachineDefItem> machine = animation_->getMoodStateMachine();
    if (machine && machine->definition()) {
      mood = createMoodLayer(0, machine->definition(), layerStack_->getAssetResolver());
    } else {
      KYX_LOG_AS(logger::Level::Warn, "UpdateComponent", "Mood state machine not found");
    }
  }
  std::vector<NamedClipRef> blinkClips;
  configureBlinkDefaults(blinkClips);
  FaceLayerSettings settings;
  configureEyeDirectionDefaults(settings);
  const VisemeDefaults visemes = configureVisemeDefaults();
  auto face = std::make_shared<FaceLayer>(&entity(), kFaceLayerOrder, mood, std::move(blinkClips), std::move(settings),
                                          &visemes);
  face->setWeight(1.0f);
  layerStack_->addLayer(face);
  // Both members are weak, so they do not keep the layers alive; once the stack and other owners
  // let go, the locks come back empty and the layers can be made again.
  faceLayer_ = face;
  moodLayer_ = mood;
}

void UpdateComponent::resolveRuntimeRig(AssetsComponent& assets) {
  auto* rig = entity().getComponent<runtime_rig::resolver::RigResolverComponent>();
  // Entities that do not use the runtime rig never resolve one: they are left alone.
  if (rig == nullptr || !rig->useRuntimeRig()) return;
  // The rig retargets from the assets' current hierarchy to the avatar's original one; either may
  // be missing.
  const auto source = assets.hierarchyItem() ? assets.hierarchyItem()->hierarchy() : nullptr;
  const auto target = assets.originalHierarchyItem() ? assets.originalHierarchyItem()->hierarchy() : nullptr;
  rig->setAssetResolver(assets.getLegacyAssetResolver());
  // A cast of a null resolver also gives null, so the hierarchies are passed on only when there is
  // an avatar resolver to go with them.
  if (const auto* avatarAssets = dynamic_cast<const IAvatarAssetResolver*>(assets.getRtRigAssetResolver().get())) {
    rig->setHierarchies(source, target, *avatarAssets);
  }
  // Left null without a target, which updateAnimation checks before retargeting.
  retargetPose_ = target ? std::make_shared<Pose>(target) : nullptr;
}

void UpdateComponent::onAssetsChanged(AssetsComponent& assets) {
  // Has to run first, because the check after it reads the outcome. With a resolved rig the layers
  // are left to onRtRigAssetsChanged, which works from the behaviour resolver.
  resolveRuntimeRig(assets);
  if (hasResolvedRig(entity())) return;
  const std::shared_ptr<IAssetResolver>& resolver = assets.getLegacyAssetResolver();
  setBehaviourContext(entity(), resolver);
  setupLayers(resolver);
}

void UpdateComponent::onRtRigAssetsChanged(AssetsComponent& assets) {
  if (!hasResolvedRig(entity())) return;
  const std::shared_ptr<IAssetResolver>& resolver = assets.getBehaviorAssetResolver();
  setBehaviourContext(entity(), resolver);
  setupLayers(resolver);
}

void UpdateComponent::createDefaultLayers() {
  if (!defaultLayers_) return;
  // The face and hand layers are checked one by one, so a repeated call adds only what is gone.
  // setupLayers can call again and again while no mood layer exists.
  if (layerStack_ && animation_ != nullptr && !faceLayer_.lock()) addFaceLayer();
  if (layerStack_ && !handLayer_.lock()) {
    auto hand = std::make_shared<HandLayer>(&entity(), kHandLayerOrder,
                                            animation_ != nullptr ? animation_->defaultHandClipTable()
                                                                  : makeDefaultHandClipTable());
    hand->setWeight(1.0f);
    layerStack_->addLayer(hand);
    handLayer_ = hand;
  }
  AssetsComponent* assets = getAssetsComponent();
  if (assets == nullptr) return;
  // Same choice as in the two asset handlers, so the behaviour and the layers work from one
  // resolver.
  const std::shared_ptr<IAssetResolver>& resolver =
      hasResolvedRig(entity()) ? assets->getBehaviorAssetResolver() : assets->getLegacyAssetResolver();
  if (!resolver) return;
  // Set anew, so the behaviours renew what they found through it.
  setBehaviourContext(entity(), nullptr);
  setBehaviourContext(entity(), resolver);
}

AssetsComponent* UpdateComponent::getAssetsComponent() const { return entity().getComponent<AssetsComponent>(); }

std::uint32_t UpdateComponent::getHierarchyId() const {
  const AssetsComponent* assets = getAssetsComponent();
  return assets != nullptr && assets->hierarchyItem() ? assets->hierarchyItem()->assetId() : 0;
}

std::uint32_t UpdateComponent::getCurrentHierarchyAssetId() const {
  const AssetsComponent* assets = getAssetsComponent();
  if (assets == nullptr) return 0;
  if (assets->rtRigCollection()) return assets->rtRigCollection()->assetId();
  return assets->legacyCollection() ? assets->legacyCollection()->assetId() : 0;
}

const Pose* UpdateComponent::getOutputPose() const {
  // A behaviour that is not ready falls through to the poses below.
  if (const auto* behaviour = drivingBehaviour(entity()); behaviour != nullptr && behaviour->isOutputReady())
    return behaviour->outputPose(1);
  // A runtime-rig entity's layers animate the runtime rig: their pose is the one its
  // packing describes, not the avatar-skeleton pose the rig resolver made of it.
  if (layerStack_ && hasResolvedRig(entity())) return &layerStack_->outputPose();
  // Without a resolved rig, the pose that the last update copied or reset is the answer.
  const auto* output = entity().getComponent<entities::AnimationOutputDataComponent>();
  return output != nullptr ? &output->pose : nullptr;
}

LayerStack* getUpdateComponent(kyxAvatar2EntityId entityId) {
  avatar::Entity* entity = avatar::Entity::find(entityId);
  // Checked before the components are touched, since an entity can still be found while it is no
  // longer alive.
  if (entity == nullptr || !object::Object::isAlive(static_cast<const object::Object*>(entity))) return nullptr;
  const auto* update = entity->getComponent<UpdateComponent>();
  // The component owns the stack, so the pointer ends with it or when setupLayers drops the stack.
  return update != nullptr ? update->layerStack() : nullptr;
}

}  // namespace animation
