/*
 * Drives an entity's animation from one of two sources: an enabled behaviour component or, failing
 * that, the layer stack owned here. Asset changes hand the resolver to the behaviour component and
 * then build, refresh or drop the stack, which gains its face and hand layers once the pending
 * animation packages are delivered. Each frame, updateAnimation advances the chosen source and
 * writes its pose to the entity's output component. The face, hand and mood layers are tracked by
 * weak references, so an expired one tells that the layer has to be created again.
 */
#include "sdk/animation/UpdateComponent.h"

#include "animation/AssetResolver.h"
#include "animation/Hierarchy.h"
#include "animation/layers/DebugDraw.h"
#include "animation/ik/IkJointIndices.h"
#include "animation/ik/IkLayers.h"
#include "animation/layers/HandLayer.h"
#include "animation/layers/LayerStack.h"
#include "animation/layers/MoodLayer.h"
#include "logger/logger.h"
#include "object_management/object.h"
#include "sdk/animation/AssetsComponent.h"
#include "sdk/animation/FaceLayer.h"
#include "sdk/animation/FacetLookup.h"
#include "sdk/animation/RigState.h"
#include "sdk/animation/animation.h"
#include "sdk/asset_items/AnimationItems.h"
#include "sdk/asset_items/ItemCollection.h"
#include "sdk/behavior_system/BehaviorComponent.h"
#include "sdk/entity/AnimationOutputDataComponent.h"
#include "sdk/entity/Entity.h"

namespace animation {
namespace {

constexpr std::int32_t kAnalyticIkLayerOrder = 0;
constexpr std::int32_t kHandLayerOrder = 300;
constexpr std::int32_t kFaceLayerOrder = 500;

// The entity's behaviour component when it is enabled, so drives the entity; else null.
behavior_system::BehaviorComponent* drivingBehaviour(const avatar::Entity& entity) {
  auto* behaviour = entity.getComponent<behavior_system::BehaviorComponent>();
  return behaviour != nullptr && behaviour->isEnabled() ? behaviour : nullptr;
}

// Unlike drivingBehaviour, this also reaches a disabled component, so one that is enabled later
// already has its resolver.
void setBehaviourContext(const avatar::Entity& entity, const std::shared_ptr<IAssetResolver>& resolver) {
  if (auto* behaviour = entity.getComponent<behavior_system::BehaviorComponent>())
    behaviour->setAnimationContext(resolver);
}

}  // namespace

UpdateComponent::UpdateComponent(avatar::Entity& entity)
    : entity::Component(entity), animation_(runningAnimation()) {
  if (animation_ != nullptr) animation_->addUpdateComponent(this);
}

UpdateComponent::~UpdateComponent() {
  // Looks the service up again instead of using animation_, which may point to a service that is
  // already being torn down.
  if (Animation* animation = findRunningAnimation()) animation->removeUpdateComponent(this);
}

void UpdateComponent::updateAnimation(float frameTime) {
  avatar::Entity& owner = entity();
  const avatar::RootRecord root = owner.getRootTransform();
  debug::setThreadDebugRootTransform({root.transform, root.skeletonDrawingFlags});
  auto* output = owner.getComponent<entity::AnimationOutputDataComponent>();
  behavior_system::BehaviorComponent* behaviour = drivingBehaviour(owner);
  // Each source has its own test: a behaviour must have output ready, and without a behaviour the
  // stack must exist. Otherwise the output falls back to the default pose, so no earlier frame's
  // pose lingers. The behaviour's update is not reached from here until it reports ready, so its
  // readiness cannot depend on that call.
  if (behaviour != nullptr ? !behaviour->isOutputReady() : !layerStack_) {
    if (output != nullptr) output->pose.resetToDefault();
    return;
  }
  if (behaviour != nullptr) {
    behaviour->update(frameTime);
  } else {
    layerStack_->step(frameTime);
  }
  // An inactive entity has already been stepped at this point, so its animation time keeps
  // running; only the evaluation and the write to the output are skipped.
  if (!owner.isActive() || output == nullptr) return;
  if (behaviour == nullptr) layerStack_->evaluate(nullptr);
  const Pose* source = behaviour != nullptr ? behaviour->outputPose(0) : &layerStack_->outputPose();
  // One mask serves both calls: the entries it marks come from the source, and the fill then deals
  // with those it leaves unset. If there is no source or the copy is refused, the fill is skipped
  // too.
  if (source == nullptr || !output->pose.copyMaskedEntries(source->setMask, *source)) return;
  output->pose.fillUnsetFromDefaultPose(source->setMask, true, false);
}

void UpdateComponent::setupLayers(const std::shared_ptr<IAssetResolver>& resolver) {
  // Layers cannot exist without a hierarchy, so the stack goes, and updateAnimation shows the
  // default pose until a usable resolver arrives.
  if (!resolver || !resolver->getHierarchy()) {
    handLayer_.reset();
    layerStack_.reset();
    return;
  }
  if (layerStack_) {
    layerStack_->refresh();
  } else {
    layerStack_ = std::make_unique<LayerStack>(resolver);
    // The IK layer is added only when the stack is created, so changing analyticIk_ later does not
    // affect a stack that already exists.
    if (analyticIk_) addAnalyticIkLayer();
  }
  // The mood layer serves as the sign that the defaults exist. When no mood machine was found it
  // stays empty, and createDefaultLayers runs again on the next asset change; its own checks then
  // prevent a second face or hand layer.
  if (!moodLayer_.lock() && animation_ != nullptr && animation_->pendingAnimPackagesDelivered())
    createDefaultLayers();
}

void UpdateComponent::addAnalyticIkLayer() {
  const std::shared_ptr<const Hierarchy>& hierarchy = layerStack_->hierarchy();
  IkJointIndices joints;
  joints.resolve(*hierarchy);
  // A skeleton that lacks the needed joints only loses its IK layer; the stack stays and still
  // receives the other layers.
  if (!joints.isValidFor(*hierarchy)) {
    KYX_LOG(logger::Level::Critical, "Could not create analytic ik for avatar.");
    return;
  }
  auto layer = std::make_shared<SimpleAvatarIkLayer>(kAnalyticIkLayerOrder, hierarchy, joints, &entity());
  layer->setWeight(1.0f);
  layerStack_->addLayer(layer);
}

// Needs both layerStack_ and animation_, which createDefaultLayers checks before calling. A mood
// layer that is still alive is reused; otherwise one is made from the mood state machine. With no
// machine the face is built without a mood, which FaceLayer accepts.
void UpdateComponent::addFaceLayer() {
  std::shared_ptr<MoodLayer> mood = moodLayer_.lock();
  if (!mood) {
    std::shared_ptr<asset::AnimStatMachineDefItem> machine = animation_->getMoodStateMachine();
    if (machine && machine->definition()) {
      mood = createMoodLayer(0, machine->definition(), layerStack_->getAssetResolver());
    } else {
      KYX_LOG(logger::Level::Warn, "Mood state machine not found");
    }
  }
  auto face = std::make_shared<FaceLayer>(&entity(), kFaceLayerOrder, mood, configureVisemeDefaults());
  face->setWeight(1.0f);
  layerStack_->addLayer(face);
  faceLayer_ = face;
  moodLayer_ = mood;
}

void UpdateComponent::onAssetsChanged(AssetsComponent& assets) {
  // This handler and onRtRigAssetsChanged test the same condition in opposite senses, so for a
  // given rig state just one of them acts and the other resolver cannot overwrite the context.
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
  // Each layer is created only if its weak reference has expired, which makes repeated calls
  // harmless.
  if (layerStack_ && animation_ != nullptr && !faceLayer_.lock()) addFaceLayer();
  if (layerStack_ && !handLayer_.lock()) {
    HandClipTable table;
    buildHandClipTable(table);
    auto hand = std::make_shared<HandLayer>(&entity(), kHandLayerOrder, table);
    hand->setWeight(1.0f);
    layerStack_->addLayer(hand);
    handLayer_ = hand;
  }
  AssetsComponent* assets = getAssetsComponent();
  if (assets == nullptr) return;
  const std::shared_ptr<IAssetResolver>& resolver =
      hasResolvedRig(entity()) ? assets->getBehaviorAssetResolver() : assets->getLegacyAssetResolver();
  // Returning before the context is cleared leaves the behaviours with the resolver they have.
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

// The runtime rig's collection takes precedence: with ids 12 for it and 7 for the legacy one, the
// result is 12. The result is 0 when the entity has no assets component or neither collection.
std::uint32_t UpdateComponent::getCurrentHierarchyAssetId() const {
  const AssetsComponent* assets = getAssetsComponent();
  if (assets == nullptr) return 0;
  if (assets->rtRigCollection()) return assets->rtRigCollection()->assetId();
  return assets->legacyCollection() ? assets->legacyCollection()->assetId() : 0;
}

const Pose* UpdateComponent::getOutputPose() const {
  // A behaviour that drives the entity but is not ready falls through to the output component,
  // whose pose updateAnimation resets to the default in that state.
  if (const auto* behaviour = drivingBehaviour(entity()); behaviour != nullptr && behaviour->isOutputReady())
    return behaviour->outputPose(1);
  const auto* output = entity().getComponent<entity::AnimationOutputDataComponent>();
  return output != nullptr ? &output->pose : nullptr;
}

// Returns the component's layer stack, not the component. Null covers an unknown id, an entity no
// longer alive, a missing component and a stack not yet built. The component keeps ownership and
// setupLayers may destroy the stack, so the pointer must not be kept across asset changes.
LayerStack* getUpdateComponent(kyxAvatar2EntityId entityId) {
  avatar::Entity* entity = avatar::Entity::find(entityId);
  if (entity == nullptr || !object::Object::isAlive(static_cast<const object::Object*>(entity))) return nullptr;
  const auto* update = entity->getComponent<UpdateComponent>();
  return update != nullptr ? update->layerStack() : nullptr;
}

}  // namespace animation
