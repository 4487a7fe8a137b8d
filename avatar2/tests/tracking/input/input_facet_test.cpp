#include <gtest/gtest.h>

#include <vector>

#include "pose_host.h"

#include "entity_fixture.h"
#include "model_fixture.h"
#include "animation/hierarchy.h"
#include "animation/pose.h"
#include "core/object.h"
#include "loading/specification/specification_entity.h"
#include "entities/animation_input_data_component.h"
#include "tracking/input/animation_input_feed.h"
#include "tracking/input/body_tracking_access.h"
#include "tracking/input/pose_provider_component.h"

namespace {

class InputFacetTest : public EntityFixture {
 protected:
  InputFacetTest() { object::initializeObjectRegistry(); }
  // The entities go first: their components leave the facet of this fixture.
  ~InputFacetTest() override {
    for (avatar::Entity* entity : liveEntities()) entity->destroy();
    object::shutdownObjectRegistry();
  }

  template <class Component>
  Component& componentOf(avatar::Entity& entity) {
    return input.componentOf<Component>(entity);
  }
  static const entities::AnimationInputDataComponent& animationInput(const avatar::Entity& entity) {
    return *entity.getComponent<entities::AnimationInputDataComponent>();
  }
  static const std::vector<float>& faceWeights(const avatar::Entity& entity) { return animationInput(entity).faceWeights; }

  input::Input input;
  PoseHost host;
};

TEST_F(InputFacetTest, EntitiesWithEqualRecordsShareOneProvider) {
  avatar::Entity& first = create(0);
  avatar::Entity& second = create(0);
  const kyxAvatar2FacePoseProvider_ record{&host, &PoseHost::face};
  componentOf<input::FacePoseComponent>(first).setProvider(&record);
  componentOf<input::FacePoseComponent>(second).setProvider(&record);
  auto& faces = input.registry<kyxAvatar2FacePoseProvider_, input::FacePoseProvider>();
  EXPECT_EQ(faces.providers().size(), 1u);

  input.update(0.016f);
  EXPECT_EQ(host.calls, 1);
  ASSERT_EQ(faceWeights(first).size(), 72u);
  EXPECT_EQ(faceWeights(second), faceWeights(first));
  EXPECT_TRUE(input.getFacePoseProvider(first));

  componentOf<input::FacePoseComponent>(first).setProvider(nullptr);
  EXPECT_EQ(faces.providers().size(), 1u);
  EXPECT_FALSE(input.getFacePoseProvider(first));
  second.destroy();
  EXPECT_TRUE(faces.providers().empty());
  EXPECT_EQ(faces.components().size(), 1u);  // the first entity keeps its component
}

TEST_F(InputFacetTest, AFaceFrameRefusedKeepsTheEntitysLastWeights) {
  avatar::Entity& entity = create(0);
  const kyxAvatar2FacePoseProvider_ record{&host, &PoseHost::face};
  auto& component = componentOf<input::FacePoseComponent>(entity);
  component.setProvider(&record);
  input.update(0.016f);
  host.answer = false;
  host.value = 0.9f;
  input.update(0.016f);
  EXPECT_FALSE(input.getFacePoseProvider(entity));
  kyxAvatar2FacePose pose;
  EXPECT_EQ(component.provider()->getPose(pose).error(), input::PoseError::DataNotAvailable);
  EXPECT_EQ(faceWeights(entity)[0], 0.25f);
}

TEST_F(InputFacetTest, EyesFollowTheProviderAndLoseValidityWithIt) {
  avatar::Entity& entity = create(0);
  const kyxAvatar2EyePoseProvider_ record{&host, &PoseHost::eyes};
  componentOf<input::EyePoseComponent>(entity).setProvider(&record);
  input.update(0.016f);
  const kyxAvatar2EyePose& eyes = animationInput(entity).eyePose;
  EXPECT_EQ(eyes.eyes[0].isValid, 1);
  EXPECT_EQ(eyes.eyes[1].isValid, 1);
  EXPECT_EQ(eyes.eyes[1].orientation.x, 1.0f);
  EXPECT_EQ(eyes.eyes[1].orientation.w, 0.0f);
  EXPECT_EQ(eyes.eyes[1].position.x, 0.25f);
  EXPECT_TRUE(input.getEyePoseProvider(entity));
  host.answer = false;
  input.update(0.016f);
  EXPECT_EQ(eyes.eyes[0].isValid, 0);
  EXPECT_EQ(eyes.eyes[1].isValid, 0);
  EXPECT_EQ(eyes.eyes[1].position.x, 0.25f);  // the last pose stays
}

// The 15 visemes and laughter reach the entity once the provider accepted a record,
// and stay when a later record is refused.
TEST_F(InputFacetTest, LipSyncPairsReachTheEntity) {
  avatar::Entity& entity = create(0);
  const kyxAvatar2LipSyncContext record{&host, &PoseHost::visemes};
  componentOf<input::LipSyncComponent>(entity).setProvider(&record);
  host.answer = false;
  input.update(0.016f);
  EXPECT_TRUE(animationInput(entity).lipSyncNames.empty());
  host.answer = true;
  input.update(0.016f);
  const auto& names = animationInput(entity).lipSyncNames;
  const auto& weights = animationInput(entity).lipSyncWeights;
  ASSERT_EQ(names.size(), 16u);
  ASSERT_EQ(weights.size(), 16u);
  EXPECT_EQ(names[3], "TH");
  EXPECT_EQ(weights[3], 0.25f);
  EXPECT_EQ(names[15], "laughter");
  EXPECT_EQ(weights[15], 0.5f);
  host.answer = false;
  host.value = 0.75f;
  input.update(0.016f);
  EXPECT_EQ(animationInput(entity).lipSyncWeights[3], 0.25f);
}

TEST_F(InputFacetTest, TheFacesLipSyncBlendWeightReachesTheEntityEveryFrame) {
  avatar::Entity& entity = create(0);
  const kyxAvatar2FacePoseProvider_ record{&host, &PoseHost::face};
  auto& component = componentOf<input::FacePoseComponent>(entity);
  component.setProvider(&record);
  host.answer = false;
  component.provider()->setLipSyncBlendWeight(0.4f);
  input.update(0.016f);
  EXPECT_EQ(animationInput(entity).lipSyncBlendWeight, 0.4f);
  EXPECT_TRUE(animationInput(entity).faceWeights.empty());
}

// Nothing is handed over before a pose exists; the counter counts hierarchy changes,
// not frames.
TEST_F(InputFacetTest, BodyTrackingHierarchyChangesAreCountedOnce) {
  auto& animationInput = *create(0).getComponent<entities::AnimationInputDataComponent>();
  input::feedBodyTracking(nullptr, animationInput);
  EXPECT_EQ(animationInput.bodyTrackingChanges, 0u);
  EXPECT_EQ(animationInput.bodyTrackingHandle, nullptr);

  auto first = animation::Hierarchy::create("tracking", 1, {"Root", "Hips"}, {}, {-1, 0},
                                            {math::Transform::identity(), math::Transform::identity()},
                                            animation::PoseSpace::Local);
  auto pose = std::make_shared<animation::Pose>(first);
  input::feedBodyTracking(pose, animationInput);
  input::feedBodyTracking(pose, animationInput);
  EXPECT_EQ(animationInput.bodyTrackingChanges, 1u);
  EXPECT_EQ(animationInput.bodyTrackingHandle, pose);
  EXPECT_EQ(animationInput.bodyTrackingData, first);

  auto second = animation::Hierarchy::create("tracking", 2, {"Root"}, {}, {-1}, {math::Transform::identity()},
                                             animation::PoseSpace::Local);
  auto rebuilt = std::make_shared<animation::Pose>(second);
  input::feedBodyTracking(rebuilt, animationInput);
  EXPECT_EQ(animationInput.bodyTrackingChanges, 2u);
  EXPECT_EQ(animationInput.bodyTrackingData, second);
}

// Each side's status is active while the state says that side's controller is not.
TEST_F(InputFacetTest, TrackingStatusIsReadPerSide) {
  avatar::Entity& entity = create(0);
  EXPECT_FALSE(input::isTrackingStatusActive(entity, 0));
  const kyxAvatar2TrackingDataContext record{&host, &PoseHost::state, nullptr, nullptr};
  input.setBodyTrackingContext(entity, &record);
  input.update(0.016f);
  EXPECT_TRUE(input::isTrackingStatusActive(entity, 0));
  EXPECT_FALSE(input::isTrackingStatusActive(entity, 1));
  EXPECT_FALSE(input::isTrackingStatusActive(entity, 2));
  EXPECT_FALSE(input::isTrackingStatusActive(entity, -1));
  host.answer = false;
  input.update(0.016f);
  EXPECT_FALSE(input::isTrackingStatusActive(entity, 0));
}

// Only a record that one of the runtime's own providers issued has provider data.
TEST_F(InputFacetTest, ProviderDataBelongsToTheRecordsTheRuntimeIssued) {
  avatar::Entity& issued = create(0);
  avatar::Entity& foreign = create(0);
  const kyxAvatar2TrackingDataContext ours{&host, &PoseHost::state, nullptr, nullptr};
  const kyxAvatar2TrackingDataContext theirs{&input, &PoseHost::state, nullptr, nullptr};
  auto* data = reinterpret_cast<tracking::BodyProviderData*>(&host);
  EXPECT_EQ(input::getBodyProviderData(issued), nullptr);
  tracking::registerBodyProviderData(ours, data);
  input.setBodyTrackingContext(issued, &ours);
  input.setBodyTrackingContext(foreign, &theirs);
  EXPECT_EQ(input::getBodyProviderData(issued), data);
  EXPECT_EQ(input::getBodyProviderData(foreign), nullptr);
  tracking::unregisterBodyProviderData(ours);
  EXPECT_EQ(input::getBodyProviderData(issued), nullptr);
}

TEST_F(InputFacetTest, DeadEntitiesAnswerFalse) {
  avatar::Entity& entity = create(0);
  const kyxAvatar2FacePoseProvider_ record{&host, &PoseHost::face};
  componentOf<input::FacePoseComponent>(entity).setProvider(&record);
  input.update(0.016f);
  object::shutdownObjectRegistry();
  EXPECT_FALSE(input.getFacePoseProvider(entity));
}

TEST_F(InputFacetTest, BindingBodyTrackingAnnouncesTheEntity) {
  std::vector<input::SetBodyTrackingContextPayload> sent;
  auto subscription = events::EventDeclaration("OnSetBodyTrackingContext", {dyno::TypeID::None, dyno::SystemId::SdkCpp})
                          .subscribeFunction<input::SetBodyTrackingContextPayload>(
                              [&](events::EventId, const input::SetBodyTrackingContextPayload& p) { sent.push_back(p); });
  subscription.subscribe();
  avatar::Entity& entity = create(0);
  const kyxAvatar2TrackingDataContext record{&host, &PoseHost::state, nullptr, nullptr};
  input.setBodyTrackingContext(entity, &record);
  ASSERT_NE(input::getTrackingInputState(entity), nullptr);  // the initial state, until the first update
  EXPECT_EQ(input::getTrackingInputState(entity)->controllerType, -1);
  input.update(0.016f);
  const kyxAvatar2TrackingState* data = input::getTrackingData(entity);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->controllerActive[1], 1);
  EXPECT_EQ(input::getTrackingInputState(entity)->controllerType, 2);
  EXPECT_FALSE(input.hasBodyTrackingProvider(entity));  // no pose yet

  input.setBodyTrackingContext(entity, nullptr);
  EXPECT_NE(entity.getComponent<input::BodyTrackingComponent>(), nullptr);
  EXPECT_EQ(input::getTrackingData(entity), nullptr);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].entityId, entity.id());
  EXPECT_EQ(sent[1].value, 0);  // no model slot
  subscription.unsubscribe();
}

// The value is decided by the last slot that holds no controller model.
TEST_F(InputFacetTest, TheAnnouncedValueFollowsTheModelSlots) {
  std::vector<std::int32_t> values;
  auto subscription = events::EventDeclaration("OnSetBodyTrackingContext", {dyno::TypeID::None, dyno::SystemId::SdkCpp})
                          .subscribeFunction<input::SetBodyTrackingContextPayload>(
                              [&](events::EventId, const input::SetBodyTrackingContextPayload& p) {
                                values.push_back(p.value);
                              });
  subscription.subscribe();
  const auto avatarModel = model_test::nodes("avatar", {{"Hips_jnt"}});
  const auto controllerModel = model_test::nodes("controller", {{"grip"}});
  controllers.models.insert(controllerModel.get());

  avatar::Entity& onlyController = create(0);
  onlyController.addLoadedCollection(controllerModel, 0);
  input.setBodyTrackingContext(onlyController, nullptr);
  avatar::Entity& avatarThenController = create(0);
  avatarThenController.addLoadedCollection(avatarModel, 0);
  avatarThenController.addLoadedCollection(controllerModel, 0);
  input.setBodyTrackingContext(avatarThenController, nullptr);
  // A user's avatar: its specification stored the user id.
  avatar::Entity& userAvatar = create(0);
  userAvatar.addLoadedCollection(avatarModel, 0);
  asset::specification::storeAvatar(userAvatar, 1001, 0, "2026-01-01", "", kyxAvatar2EntityLoadSettings{});
  input.setBodyTrackingContext(userAvatar, nullptr);
  EXPECT_EQ(values, (std::vector<std::int32_t>{0, 2, 3}));
  subscription.unsubscribe();
}

}  // namespace
