/*
 * Starts a runtime for each test, feeds it tracking data from plain fields and runs JSON
 * behaviours on its entities. A test writes to state and hands; after track() has registered the
 * record and bound the entity, poll() makes the input facet fetch the current values. The record
 * points back into the fixture, so the destructor withdraws it first, then destroys the entities
 * and shuts the runtime down last. Free helpers build transforms, small skeletons and asset sets.
 */
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "../../../support/initialize_info.h"
#include "../../../support/rig_assets.h"
#include "animation/asset_resolver.h"
#include "animation/hierarchy.h"
#include "animation/pose.h"
#include "system/system_lifecycle.h"
#include "core/system_state.h"
#include "log_capture.h"
#include "core/object.h"
#include "rig/resolver/rig_resolver_component.h"
#include "rig/rt_rig_facet.h"
#include "assets/animation_items.h"
#include "behavior/system/behavior_component.h"
#include "behavior/system/behavior_system.h"
#include "entities/entity.h"
#include "tracking/input/input.h"
#include "streaming/streaming.h"
#include "tracking/body_provider_table.h"

namespace tracking_test {

// Assets over the hierarchy and nothing else.
inline std::shared_ptr<test_support::RigAssets> rigAssets(std::shared_ptr<const animation::Hierarchy> hierarchy) {
  auto assets = std::make_shared<test_support::RigAssets>();
  assets->hierarchy = std::move(hierarchy);
  return assets;
}

inline glm::vec3 position(const math::Transform& t) { return glm::vec3(t.translation); }

// Compares by distance, so the error over all three axes together has to stay below 1e-4.
MATCHER_P(Near, expected, "") { return glm::length(arg - expected) < 1e-4f; }

inline math::Transform at(float x, float y, float z) {
  math::Transform t;
  t.translation = glm::vec4(x, y, z, 1.0f);
  return t;
}

// A skeleton of the named joints, each but the first a child of the first.
inline std::shared_ptr<animation::Hierarchy> flatRig(const std::vector<std::string>& names) {
  // Needs at least one name, since the first entry is overwritten. Three names give parents {-1,
  // 0, 0}, where -1 marks the root.
  std::vector<std::int32_t> parents(names.size(), 0);
  parents[0] = -1;
  std::vector<math::Transform> rest;
  // Joints are spaced 0.1 apart along x. These are local transforms, so a child's position is
  // relative to the first joint.
  for (std::size_t i = 0; i < names.size(); ++i) rest.push_back(at(0.1f * static_cast<float>(i), 0.2f, 0.0f));
  return animation::Hierarchy::create("flat", 1, names, {}, parents, rest, animation::PoseSpace::Local);
}

inline kyxAvatar2Transform hostTransform(float x, float y, float z, glm::quat rotation = glm::quat(1, 0, 0, 0)) {
  // The glm constructor takes w first, so the default (1, 0, 0, 0) is the identity, while the
  // host's struct stores x, y, z, w.
  return {{x, y, z}, {rotation.x, rotation.y, rotation.z, rotation.w}, {1, 1, 1}};
}

// A running runtime whose entities the test gives body tracking (the host's record,
// with the hand-tracking state the runtime's own provider would keep) and behaviours.
class TrackingTest : public ::testing::Test {
 protected:
  static constexpr std::uint32_t kFeatures =
      kyxAvatar2EntityFeature_Animation | kyxAvatar2EntityFeatures_BehaviorSystem | kyxAvatar2EntityFeature_Events;

  TrackingTest() {
    kyxAvatar2InitializeInfo info = test_support::initializeInfo(4);
    info.flags = kyxAvatar2InitializeFlags_NoMainThreadCheck;
    EXPECT_EQ(avatarSystem::initialize(info), kyxAvatar2Result_Success);
  }
  ~TrackingTest() override {
    // The record points to this fixture and its provider data, so it has to go while both still
    // exist. This also runs for tests that never called track().
    tracking::unregisterBodyProviderData(record_);
    // A test may already have destroyed its entity, hence the alive check. What is left is
    // destroyed before the runtime goes.
    for (avatar::Entity* entity : entities_)
      if (object::Object::isAlive(entity)) entity->destroy();
    avatarSystem::shutdown();
  }

  avatar::Entity& create(std::uint32_t features = kFeatures) {
    auto& context = *avatarSystem::getContext();
    kyxAvatar2EntityCreateInfo info{};
    info.features = features;
    avatar::Entity& entity = avatar::Entity::create(
        {info, context.getFacet<avatar::runtime_rig::IRtRigFacet>(), context.getFacet<avatar::streaming::IStreaming>(),
         context.getFacet<avatar::behavior::system::IBehaviorSystem>(), context.getFacet<input::IInput>()});
    // Remembered so that the destructor can destroy it; tests need no cleanup of their own.
    entities_.push_back(&entity);
    return entity;
  }
  input::Input& inputFacet() {
    return static_cast<input::Input&>(avatarSystem::getContext()->getFacet<input::IInput>());
  }
  static void resolveRig(avatar::Entity& entity) { test_support::resolveRuntimeRig(entity); }
  // Binds the entity to the host's body tracking (state) and hand tracking (hands), and
  // lets the input facet poll them.
  void track(avatar::Entity& entity) {
    tracking::registerBodyProviderData(record_, &providerData_);
    inputFacet().setBodyTrackingContext(entity, &record_);
    poll();
  }
  // Fetches the host's data again without advancing time. Changes to state are not seen before
  // this call.
  void poll() { inputFacet().update(0.0f); }

  // Loads the behaviour as the entity's main one over the runtime-rig hierarchy.
  avatar::behavior::system::BehaviorComponent& runBehavior(avatar::Entity& entity, std::string_view json) {
    return runBehavior(entity, json, assets);
  }
  avatar::behavior::system::BehaviorComponent& runBehavior(avatar::Entity& entity, std::string_view json,
                                                  std::shared_ptr<animation::IAssetResolver> resolver) {
    // The entity has to be created with the behaviour system feature, which kFeatures includes.
    auto* component = entity.getComponent<avatar::behavior::system::BehaviorComponent>();
    // Each behaviour gets a new asset id, so several can be loaded in one test.
    component->addBehavior(asset::makeBehaviorItem(json, "kyxAvatar2/default_root", nextAssetId_++));
    component->setAnimationContext(std::move(resolver));
    return *component;
  }
  // Both arguments are complete JSON arrays, pasted in unescaped. The graph's one output is a
  // pose, which tests read as outputPose(0).
  static std::string poseBehavior(std::string_view nodes, std::string_view links) {
    return R"({"graphs": [{"type": "dataflow", "outputs": [{"name": "pose", "type": "pose"}], "nodes": )" +
           std::string(nodes) + R"(, "links": )" + std::string(links) + "}]}";
  }

  // How many logged lines hold the text.
  std::size_t count(const std::string& text) {
    // Counts lines, not occurrences: a line holding the text twice adds 1.
    std::size_t found = 0;
    for (const auto& line : log.lines()) found += line.text.find(text) != std::string::npos ? 1 : 0;
    return found;
  }
  static std::int32_t joint(std::string_view name) { return rig->findJointIndex(name); }
  static math::Transform characterSpace(const animation::Pose& pose, std::string_view name) {
    return animation::computeCharacterSpaceTransform(pose, joint(name));
  }
  // The name has to be a joint of the runtime rig, because its index is used on the mask directly.
  static bool isSet(const animation::Pose& pose, std::string_view name) {
    return pose.setMask.jointMask[static_cast<std::size_t>(joint(name))] != 0;
  }

  kyxAvatar2TrackingState state{};
  // An alias into the registered provider data, so writing to it needs no extra copy step.
  kyxAvatar2HandTrackingState& hands = providerData_.handTrackingState;
  static inline std::shared_ptr<const animation::Hierarchy> rig = animation::getRtRigHierarchy();
  std::shared_ptr<test_support::RigAssets> assets = rigAssets(rig);
  // As a member it exists before the constructor's body runs, so messages from initialisation are
  // captured too.
  LogCapture log;

 private:
  // A plain static function, as the host's record takes a function pointer; the context argument
  // carries the fixture. It copies state at the time of the call.
  static bool fill(kyxAvatar2TrackingState* out, void* context) {
    *out = static_cast<TrackingTest*>(context)->state;
    return true;
  }

  tracking::BodyProviderData providerData_{};
  // Tests bind an entity to this record by address, so it lives as long as the fixture.
  const kyxAvatar2TrackingDataContext record_{this, &fill, nullptr, nullptr};
  std::vector<avatar::Entity*> entities_;
  std::uint32_t nextAssetId_ = 4242;
};

}  // namespace tracking_test
