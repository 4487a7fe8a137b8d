/*
 * Runs the entity module in isolation from the full runtime. The facets are plain members; the
 * constructor starts the event system, the load requests and the entity module in that order, and
 * the destructor stops them in reverse. Tests make entities with create(), which passes them the
 * fixture's facets, so entities have to be gone before those members are destroyed. startRequest()
 * and requestState() let a test see what the entity code does to a load request.
 */
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "core/avatar_id_provider.h"
#include "core/context.h"
#include "log_capture.h"
#include "../../support/no_asset_manager.h"
#include "rig/rt_rig_facet.h"
#include "loading/asset_manager.h"
#include "loading/load_requests.h"
#include "behavior/legacy/behavior.h"
#include "behavior/system/behavior_system.h"
#include "entities/controller/controller.h"
#include "entities/entity.h"
#include "entities/entity_module.h"
#include "core/events/event_system.h"
#include "tracking/input/input.h"
#include "loading/specification/manifest.h"
#include "entities/render/render.h"
#include "streaming/streaming.h"

// The entity module over real facets, with the event system running; entities the test
// leaves alive are destroyed at its end.
class EntityFixture : public ::testing::Test {
 protected:
  using NoAssets = test_support::NoAssetManager;
  // The collections the test declares controller models.
  struct ControllerModels final : avatar::controller::IController {
    // Membership goes by address, not by name, so a test inserts the raw pointer of a collection
    // that it keeps alive itself.
    bool isControllerCollection(const asset::ItemCollection& collection) const override {
      return models.contains(&collection);
    }
    std::set<const asset::ItemCollection*> models;
  };

  // behaviorSystem_ takes assets_ and render_ takes ids_, so both must stay declared after the
  // members they are built from.
  explicit EntityFixture(bool runtimeRig = false, bool behaviorSystem = false)
      : rig_(runtimeRig), behaviorSystem_(behaviorSystem, assets_), render_(false, ids_) {
    events::initializeEventSystem();
    loading::load_request::initialize();
    entities::initializeEntitySystem(
        {manifest_, render_, legacy_, behaviorSystem_, assets_, stringIds_, ids_, controllers});
  }
  ~EntityFixture() override {
    // liveEntities() collects the pointers first, so no entity is destroyed while forEach is still
    // walking the map. The module and the event system are still running at this point.
    for (avatar::Entity* entity : liveEntities()) entity->destroy();
    entities::shutdownEntitySystem();
    loading::load_request::shutdown();
    events::shutdownEventSystem();
  }

  avatar::Entity& create(std::uint32_t features, std::uint32_t manifestationFlags = 0) {
    kyxAvatar2EntityCreateInfo info{};
    info.features = features;
    info.manifestationFlags = manifestationFlags;
    return create(info);
  }
  avatar::Entity& create(const kyxAvatar2EntityCreateInfo& info) {
    return avatar::Entity::create({info, rig_, streaming_, behaviorSystem_, input_});
  }

  // A request of entity 2 loading from memory.
  kyxAvatar2RequestId startRequest() {
    return loading::load_request::startRequest(2, loading::load_request::LoadFromMemory,
                                               loading::load_request::LoadRequestType::Memory,
                                               loading::load_request::MemorySource{}, "");
  }
  loading::load_request::LoadRequestState requestState(kyxAvatar2RequestId request) {
    // Starts as None, so a request for which getState writes nothing reads as None.
    loading::load_request::LoadRequestState state = loading::load_request::None;
    loading::load_request::getState(request, state);
    return state;
  }

  std::vector<avatar::Entity*> liveEntities() {
    std::vector<avatar::Entity*> all;
    entities::entityMap().forEach([&](avatar::Entity& entity) { all.push_back(&entity); });
    return all;
  }

  LogCapture log{logger::Level::Debug};
  ControllerModels controllers;

 protected:
  avatar::id::AvatarIdProvider ids_;
  avatar::context::StringIdProvider stringIds_;
  NoAssets assets_;
  asset::specification::Manifest manifest_;
  avatar::runtime_rig::RtRigFacet rig_;
  avatar::streaming::Streaming streaming_;
  avatar::behavior::system::BehaviorSystem behaviorSystem_;
  avatar::behavior::legacy::Behavior legacy_;
  input::Input input_;
  avatar::render::Render render_;
};
