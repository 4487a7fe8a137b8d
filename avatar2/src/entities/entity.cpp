/*
 * Builds entities from their feature bits, keeps them findable by id and passes loaded collections
 * to their components. create constructs the entity with its components, enters it in the entity
 * map, starts the default loads and announces it last. Collections arrive through
 * addLoadedCollection: a ready one is delivered at once, another waits in pendingCollections_
 * until update finds it ready. The components live in a set keyed by type, and most questions
 * about the entity are answered by asking one of them. An entity is freed through destroy, which
 * announces the end before deleting it.
 */
#include "entities/entity.h"

#include "logger/logger.h"
#include "core/profiling/source_log.h"
#include "rig/resolver/rig_resolver_component.h"
#include "rig/rt_rig_facet.h"
#include "animation/service/assets_component.h"
#include "animation/service/end_effector_component.h"
#include "animation/service/facet_lookup.h"
#include "animation/service/no_op_component.h"
#include "animation/service/update_component.h"
#include "animation/service/animation.h"
#include "loading/asset_manager.h"
#include "loading/load_info.h"
#include "loading/load_requests.h"
#include "assets/item_collection.h"
#include "behavior/legacy/legacy_behavior_component.h"
#include "behavior/system/behavior_component.h"
#include "behavior/system/behavior_system.h"
#include "entities/animation_input_data_component.h"
#include "entities/animation_output_data_component.h"
#include "entities/entity_events.h"
#include "entities/entity_module.h"
#include "entities/model_component.h"
#include "entities/events/event_component.h"
#include "entities/lod/importance_component.h"
#include "loading/specification/manifest.h"
#include "entities/render/render_component.h"

namespace avatar {

namespace {

bool has(std::uint32_t features, std::uint32_t bit) { return (features & bit) != 0; }

}  // namespace

Entity& Entity::create(const entities::EntityCreationContext& context) {
  entities::EntityMap& map = entities::entityMap();
  const kyxAvatar2EntityId id = map.issueId();
  // The constructor builds the components, so their constructors run before the map is given this
  // entity. The unique_ptr frees the entity if the insertion throws; after release, the entity
  // lives until destroy.
  std::unique_ptr<Entity> built(new Entity(id, context));
  map.insert(id, built.get());
  Entity& entity = *built.release();
  // The default model load refers to the entity by id, so this has to follow the insertion into
  // the map. Listeners are told only afterwards, when the entity is complete.
  entity.finishCreation(context);
  entities::announce(entities::moduleEvents().onEntityCreated,
                     entities::events::CreateEntityInfo{context.info, id, &entity});
  return entity;
}

// Listeners receive the pointer while the entity and its components are still whole. The object is
// gone when this returns, so the caller must not touch it again.
void Entity::destroy() {
  entities::announce(entities::moduleEvents().onEntityDestroyed, entities::events::DestroyEntityInfo{id_, this});
  delete this;
}

// The body runs before the members are destroyed, so the entity leaves the map before its
// components go.
Entity::~Entity() { entities::entityMap().remove(id_, this); }

Entity::Entity(kyxAvatar2EntityId id, const entities::EntityCreationContext& context) : id_(id) {
  buildComponents(context);
}

// Translates the feature bits into components. The model, animation data, assets and rig resolver
// components are built for every entity; the rest depend on the bits. A feature that lacks the one
// it relies on is logged and left out, and creation goes on.
void Entity::buildComponents(const entities::EntityCreationContext& context) {
  const std::uint32_t features = context.info.features;
  const entities::EntityModuleFacets& facets = entities::moduleFacets();
  build<entities::ModelComponent>(context.info);
  build<entities::AnimationInputDataComponent>();
  build<entities::AnimationOutputDataComponent>();
  build<animation::AssetsComponent>(context.streaming);
  // Both the rig and the entity's feature bit must agree. The resolver is built either way, which
  // lets usesRuntimeRig and runtimeRigDeclined tell the cases apart later.
  const bool useRuntimeRig = context.rig.isEnabled() && has(features, kyxAvatar2EntityFeature_RuntimeRig);
  build<::runtime_rig::resolver::RigResolverComponent>(context.rig, useRuntimeRig);
  KYX_LOG_AS(logger::Level::Info, "Entity", "RtRig is %s on Entity %u", useRuntimeRig ? "enabled" : "disabled",
          static_cast<unsigned>(id_));

  if (has(features, kyxAvatar2EntityFeature_Rendering_Prims)) {
    build<render::Component>(features, facets.render);
  } else if (has(features, kyxAvatar2EntityFeature_Rendering_SkinningMatrices)) {
    KYX_LOG_AS(logger::Level::Warn, "Entity",
            "kyxAvatar2EntityFeature_Rendering_SkinningMatrices has no effect without "
            "kyxAvatar2EntityFeature_Rendering_Prims.");
  }
  if (has(features, kyxAvatar2EntityFeature_LegacyFaceBehaviors))
    build<behavior::legacy::Component>(facets.legacyBehavior);

  const bool animates = has(features, kyxAvatar2EntityFeature_Animation);
  // Stays null for an entity without animation, and the solver option at the end is then skipped.
  animation::UpdateComponent* update = nullptr;
  if (animates) {
    build<animation::EndEffectorComponent>();
    update = &build<animation::UpdateComponent>();
    update->setAnalyticIk(has(features, kyxAvatar2EntityFeatures_AnalyticIk));
    update->setMood(has(features, kyxAvatar2EntityFeature_LegacyFaceBehaviors));
  } else {
    build<animation::NoOpComponent>();
    if (has(features, kyxAvatar2EntityFeatures_AnalyticIk))
      KYX_LOG_AS(logger::Level::Warn, "Entity",
              "kyxAvatar2EntityFeatures_AnalyticIk cannot be enabled when kyxAvatar2EntityFeature_Animation is "
              "not enabled");
  }
  if (has(features, kyxAvatar2EntityFeature_Events)) build<entities::events::EventComponent>();

  if (has(features, kyxAvatar2EntityFeatures_BehaviorSystem)) {
    if (animates) {
      auto& behavior = build<avatar::behavior::system::BehaviorComponent>(context.behaviorSystem);
      behavior.setEnabled(context.behaviorSystem.isEnabledByDefault());
      KYX_LOG_AS(logger::Level::Info, "Entity", "Behavior system is %s on Entity %u",
              behavior.isEnabled() ? "enabled" : "disabled", static_cast<unsigned>(id_));
    } else {
      KYX_LOG_AS(logger::Level::Info, "Entity",
              "kyxAvatar2EntityFeatures_BehaviorSystem cannot be enabled when kyxAvatar2EntityFeature_Animation "
              "is not enabled");
    }
  }
  // Needs the feature bit and the lowest manifestation flag together: flags of 3 pass, since 3 & 1
  // is 1, while flags of 2 do not.
  if (update != nullptr)
    update->setConstraintSolverOption(has(features, kyxAvatar2EntityFeature_ConstraintSolverOption) &&
                                      (context.info.manifestationFlags & 1u) != 0);
  reproportionHands_ = has(features, kyxAvatar2EntityFeature_ReproportionHands);
}

void Entity::finishCreation(const entities::EntityCreationContext& context) {
  // usesRuntimeRig asks the resolver component, so the components must be built by now. An entity
  // on the runtime rig gets the default packages even without the feature bit; when no animation
  // service is running, nothing is attached.
  if (has(context.info.features, kyxAvatar2EntityFeature_DefaultAnimationPackages) || usesRuntimeRig()) {
    if (animation::Animation* animation = animation::runningAnimation()) animation->attachDefaultPackages(*this);
  }
  // The collection reaches the entity later, through addLoadedCollection.
  if (has(context.info.features, kyxAvatar2EntityFeature_LoadDefaultModel))
    entities::moduleFacets().manifest.loadByNameForEntity(entities::kDefaultModelName, loading::LoadInfo(id_));
}

Entity* Entity::find(kyxAvatar2EntityId id) { return entities::entityMap().find(id); }

bool Entity::exists(kyxAvatar2EntityId id) { return find(id) != nullptr; }

updateable::UpdateResult Entity::updateAll(float) {
  entities::entityMap().forEach([](Entity& entity) { entity.update(); });
  return {};
}

void Entity::update() {
  // Delivery may hand the entity further collections: walk by index.
  bool delivered = false;
  // The index moves on only past a collection that is not ready, because erasing one shifts the
  // next into its place. With A ready, B not and C ready, A is delivered at 0, B is skipped, and C
  // is delivered at 1.
  for (std::size_t i = 0; i < pendingCollections_.size();) {
    if (!pendingCollections_[i].first->isReadyToRender()) {
      ++i;
      continue;
    }
    // The pair is moved out and erased before delivery, since a component may add to
    // pendingCollections_ meanwhile, which would invalidate a reference into the vector.
    const auto [collection, request] = std::move(pendingCollections_[i]);
    pendingCollections_.erase(pendingCollections_.begin() + static_cast<std::ptrdiff_t>(i));
    deliver(collection, request);
    delivered = true;
  }
  // Activation waits for the last pending collection: if one is still not ready, the entity keeps
  // its present state even though others were delivered in this pass.
  if (delivered && pendingCollections_.empty()) {
    active_ = true;
    // Long enough a wait that the importance controller chooses the entity next.
    constexpr float kReactivationWaitTime = 100000.0f;
    if (auto* importance = getComponent<lod::Component>()) importance->waitTime = kReactivationWaitTime;
  }
  // Status goes from Pending to Ready once the asset manager counts nothing outstanding for this
  // id; other states are left alone, and nothing here turns Ready back.
  if (status_ == Pending && entities::moduleFacets().assets.getEntityPendingCount(id_) == 0) status_ = Ready;
}

// A null collection is ignored. One that is ready reaches the components before this returns and
// does not pass through the activation step in update, which looks only at collections that had to
// wait.
void Entity::addLoadedCollection(std::shared_ptr<::asset::ItemCollection> collection, kyxAvatar2RequestId request) {
  if (collection == nullptr) return;
  if (collection->isReadyToRender()) {
    deliver(collection, request);
    return;
  }
  pendingCollections_.emplace_back(std::move(collection), request);
  loading::load_request::setState(request, loading::load_request::ClientLoad, std::monostate{});
}

void Entity::deliver(const std::shared_ptr<::asset::ItemCollection>& collection, kyxAvatar2RequestId request) {
  // A component may attach another while it handles the collection: walk a snapshot.
  std::vector<entities::Component*> receivers;
  // The snapshot holds plain pointers, so a handler must not erase a component that is still to be
  // called. A component attached during delivery is not called for this collection.
  receivers.reserve(components_.size());
  components_.forEach([&](entities::Component& component) { receivers.push_back(&component); });
  for (entities::Component* component : receivers) component->onCollectionLoaded(collection, request);
  // A request cancelled meanwhile stays cancelled.
  if (loading::load_request::isInProgress(request))
    loading::load_request::setState(request, loading::load_request::Success, std::monostate{});
}

entities::Component* Entity::getComponent(std::type_index type) const { return components_.find(type); }

// If the type is already held, the existing component stays and is returned, and the one passed in
// is destroyed; callers should use the returned reference rather than a pointer kept from before.
entities::Component& Entity::insertComponent(std::type_index type, std::unique_ptr<entities::Component> component) {
  return components_.insert(type, std::move(component));
}

bool Entity::eraseComponent(std::type_index type) {
  // Out of the set before it is destroyed, so its destructor finds the others only.
  return components_.erase(type);
}

bool Entity::usesRuntimeRig() const {
  const auto* resolver = getComponent<::runtime_rig::resolver::RigResolverComponent>();
  return resolver != nullptr && resolver->runtimeRig().isEnabled() && resolver->useRuntimeRig();
}

// Not simply the opposite of usesRuntimeRig: with the rig switched off, or without a resolver,
// both are false. This one is true only when the rig is enabled but this entity does not use it.
bool Entity::runtimeRigDeclined() const {
  const auto* resolver = getComponent<::runtime_rig::resolver::RigResolverComponent>();
  return resolver != nullptr && resolver->runtimeRig().isEnabled() && !resolver->useRuntimeRig();
}

// Each half of the record is filled only if its component is present; otherwise that part keeps
// the defaults of RootRecord.
RootRecord Entity::getRootTransform() const {
  RootRecord record;
  if (const auto* model = getComponent<entities::ModelComponent>()) {
    const kyxAvatar2Transform& root = model->root();
    // The glm constructor takes w first, so the components are passed by name and not in x, y, z,
    // w order.
    record.transform.rotation = glm::quat(root.orientation.w, root.orientation.x, root.orientation.y, root.orientation.z);
    record.transform.translation = glm::vec4(root.position.x, root.position.y, root.position.z, 1.0f);
    record.transform.scale = glm::vec4(root.scale.x, root.scale.y, root.scale.z, 1.0f);
  }
  if (const auto* resolver = getComponent<::runtime_rig::resolver::RigResolverComponent>())
    record.skeletonDrawingFlags = resolver->standardSkeletonDrawingFlags();
  return record;
}

}  // namespace avatar
