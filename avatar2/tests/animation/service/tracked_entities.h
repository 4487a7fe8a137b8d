/*
 * Lets tests feed face and eye tracking into entities of a running runtime and supplies small
 * animation assets to go with it. The fixture records each entity it creates, binds its own pose
 * providers on request and updates the input facet at once, so a change is in effect when the
 * helper returns. FaceAssets and channelRamp stand apart from the runtime: the one resolves names
 * from maps the test fills, the other builds a clip whose sampled value is easy to predict.
 */
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../../support/initialize_info.h"
#include "../../support/rig_assets.h"
#include "animation/asset_resolver.h"
#include "animation/clip.h"
#include "animation/hierarchy.h"
#include "system/system_lifecycle.h"
#include "runtime_entities.h"
#include "rig/resolver/rig_resolver_component.h"
#include "entities/animation_input_data_component.h"
#include "tracking/input/pose_provider_component.h"

namespace animation_test {

// A running runtime whose entities the test binds to always-valid face and eye pose
// providers and whose animation input it fills itself.
class TrackedEntitiesTest : public RuntimeEntitiesTest {
 protected:
  TrackedEntitiesTest() {
    kyxAvatar2InitializeInfo info = test_support::initializeInfo(6);
    info.flags = kyxAvatar2InitializeFlags_NoMainThreadCheck;
    EXPECT_EQ(avatarSystem::initialize(info), kyxAvatar2Result_Success);
  }
  // Entities go before shutdown, while the facets they were built on still exist. The isAlive
  // check lets a test destroy an entity itself without a second destroy here.
  ~TrackedEntitiesTest() override {
    for (avatar::Entity* entity : entities_)
      if (object::Object::isAlive(entity)) entity->destroy();
    avatarSystem::shutdown();
  }

  // Destroyed with the fixture.
  avatar::Entity& create(std::uint32_t features) {
    // This hides the base function, which is not virtual. A call made through the base class would
    // create an entity the destructor does not know about.
    avatar::Entity& entity = RuntimeEntitiesTest::create(features);
    entities_.push_back(&entity);
    return entity;
  }

  input::Input& inputFacet() {
    return static_cast<input::Input&>(avatarSystem::getContext()->getFacet<input::IInput>());
  }
  static entities::AnimationInputDataComponent& inputOf(avatar::Entity& entity) {
    // There is no null check, so the entity must have been created with features that give it this
    // component.
    return *entity.getComponent<entities::AnimationInputDataComponent>();
  }
  // Resolves the runtime rig for the entity onto a small avatar skeleton.
  static void resolveRig(avatar::Entity& entity) { test_support::resolveRuntimeRig(entity); }
  // Binds (or, with false, unbinds) the providers and lets the input facet poll them.
  void provideFacePose(avatar::Entity& entity, bool provided) {
    // Passing null unbinds. The update with zero time then polls the provider without advancing
    // the clock.
    inputFacet().componentOf<input::FacePoseComponent>(entity).setProvider(provided ? &faceRecord_ : nullptr);
    inputFacet().update(0.0f);
  }
  void provideEyePoses(avatar::Entity& entity, bool provided) {
    inputFacet().componentOf<input::EyePoseComponent>(entity).setProvider(provided ? &eyeRecord_ : nullptr);
    inputFacet().update(0.0f);
  }

 private:
  // Reports success with a pose of zeros: the tracking is valid, but the face is at rest.
  static bool face(kyxAvatar2FacePose* pose, void*) {
    *pose = {};
    return true;
  }
  static bool eyes(kyxAvatar2EyePose* pose, void*) {
    *pose = {};
    pose->eyes[0].isValid = pose->eyes[1].isValid = 1;
    // Zeroing leaves a quaternion of length 0, which is no rotation. Setting w to 1 makes it the
    // identity, so both eyes look straight ahead.
    pose->eyes[0].orientation.w = pose->eyes[1].orientation.w = 1.0f;
    return true;
  }
  std::vector<avatar::Entity*> entities_;
  // The components are given the addresses of these records. As members they outlive the
  // destructor body, in which the entities and the runtime end.
  const kyxAvatar2FacePoseProvider_ faceRecord_{this, &face};
  const kyxAvatar2EyePoseProvider_ eyeRecord_{this, &eyes};
};

// An avatar resolver over a hierarchy and named clips.
class FaceAssets final : public animation::IAvatarAssetResolver {
 public:
  explicit FaceAssets(std::shared_ptr<const animation::Hierarchy> hierarchy) : hierarchy_(std::move(hierarchy)) {}
  // An unknown name gives null. The map is read on each call, so a test may add clips after
  // handing the resolver over.
  std::shared_ptr<const animation::Clip> findClip(const std::string& name) const override {
    auto found = clips.find(name);
    return found == clips.end() ? nullptr : found->second;
  }
  // The lookups for tagged clips, masks, procedural joints and reproportion find nothing, whatever
  // the name.
  std::shared_ptr<animation::TaggedClip> findTaggedClip(const std::string&) const override { return nullptr; }
  std::shared_ptr<animation::TaggedClip> tryFindTaggedClip(const std::string&) const override { return nullptr; }
  std::shared_ptr<animation::PoseMask> findMask(const std::string&) const override { return nullptr; }
  std::shared_ptr<const animation::Hierarchy> getHierarchy() const override { return hierarchy_; }
  const asset::ProceduralJointsItem* getProceduralJoints() const override { return nullptr; }
  std::shared_ptr<const avatar::behavior::BehaviorDef> findRigGraph(std::string_view name) const override {
    // The map compares std::string keys only, so the view has to be copied into a string for the
    // search.
    auto found = rigGraphs.find(std::string(name));
    return found == rigGraphs.end() ? nullptr : found->second;
  }
  std::shared_ptr<asset::ReproportionItem> findReproportion(std::string_view) const override { return nullptr; }

  std::map<std::string, std::shared_ptr<const animation::Clip>> clips;
  std::map<std::string, std::shared_ptr<const avatar::behavior::BehaviorDef>> rigGraphs;

 private:
  std::shared_ptr<const animation::Hierarchy> hierarchy_;
};

// An additive clip of the hierarchy's size raising one float channel from 0 to 1 over
// two frames, so the sampled value is the phase.
inline std::shared_ptr<animation::Clip> channelRamp(const animation::Hierarchy& hierarchy, std::int32_t channel) {
  // The channel must be at least 0 and below the hierarchy's float count, since it indexes
  // floatFlags directly. With 5 floats and channel 3 the flags become 0, 0, 0, 1, 0.
  auto clip = std::make_shared<animation::Clip>();
  clip->numJoints = static_cast<std::int32_t>(hierarchy.getJointCount());
  clip->numFloats = hierarchy.getFloatCount();
  clip->numFrames = 2;
  clip->frameTime = 1.0f;
  clip->additive = 1;
  clip->jointFlags.assign(static_cast<std::size_t>(clip->numJoints), 0);
  clip->floatFlags.assign(static_cast<std::size_t>(clip->numFloats), 0);
  clip->floatFlags[static_cast<std::size_t>(channel)] = 1;
  clip->varyingFloatIndices = {channel};
  // One value per frame for each varying channel: 2 frames times 1 channel makes 2 values. Halfway
  // between the frames the sample is 0.5.
  clip->varyingFloatValues = {0.0f, 1.0f};
  return clip;
}

}  // namespace animation_test
