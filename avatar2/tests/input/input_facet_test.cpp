/*
 * Checks how input components tie entities to the host's face, eye and body tracking callbacks,
 * and what an entity holds after an update. The usual path is a host record set on an entity's
 * component, a call to input.update that asks the host, and weights, eyes or tracking state read
 * back from the entity. The tests steer the host's answers through the fields of PoseHost between
 * updates. Entities have to be destroyed while input is still alive, which the fixture's
 * destructor sees to. The last two tests listen for the event sent when a body tracking context is
 * set.
 */
#include <gtest/gtest.h>

#include <vector>

#include "pose_host.h"

#include "entity_fixture.h"
#include "model_fixture.h"
#include "object_management/object.h"
#include "sdk/entity/AnimationInputDataComponent.h"
#include "sdk/input/body_tracking_access.h"
#include "sdk/input/pose_provider_component.h"

namespace {

class InputFacetTest : public EntityFixture {
 protected:
  InputFacetTest() { object::initializeObjectRegistry(); }
  // The entities go first: their components leave the facet of this fixture.
  ~InputFacetTest() override {
    // Members are destroyed before the base fixture's destructor runs, so leaving this to
    // EntityFixture would come after input is gone.
    for (avatar::Entity* entity : liveEntities()) entity->destroy();
    object::shutdownObjectRegistry();
  }

  template <class Component>
  Component& componentOf(avatar::Entity& entity) {
    return input.componentOf<Component>(entity);
  }
  static const std::vector<float>& faceWeights(const avatar::Entity& entity) {
    return entity.getComponent<entity::AnimationInputDataComponent>()->faceWeights;
  }

  input::Input input;
  PoseHost host;
};

TEST_F(InputFacetTest, EntitiesWithEqualRecordsShareOneProvider) {
  avatar::Entity& first = create(0);
  avatar::Entity& second = create(0);
  // Both components get this one record, so its context and callback are equal for the two
  // entities; that is what makes them share.
  const kyxAvatar2FacePoseProvider_ record{&host, &PoseHost::face};
  componentOf<input::FacePoseComponent>(first).setProvider(&record);
  componentOf<input::FacePoseComponent>(second).setProvider(&record);
  auto& faces = input.registry<kyxAvatar2FacePoseProvider_, input::FacePoseProvider>();
  EXPECT_EQ(faces.providers().size(), 1u);

  input.update(0.016f);
  // Two entities, yet one host call: the shared provider is asked once per update and its result
  // goes to both.
  EXPECT_EQ(host.calls, 1);
  ASSERT_EQ(faceWeights(first).size(), 72u);
  EXPECT_EQ(faceWeights(second), faceWeights(first));
  EXPECT_TRUE(input.getFacePoseProvider(first));

  componentOf<input::FacePoseComponent>(first).setProvider(nullptr);
  EXPECT_EQ(faces.providers().size(), 1u);
  EXPECT_FALSE(input.getFacePoseProvider(first));
  // The second entity was the provider's last user, so the provider leaves the registry with it.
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
  // Changed along with the refusal: had the refused frame been copied, the first weight would read
  // 0.9 and not the 0.25 of the first update.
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
  // A reference into the component, so the checks after the second update see the new state.
  const auto& eyes = entity.getComponent<entity::AnimationInputDataComponent>()->eyes;
  EXPECT_TRUE(eyes[0].valid);
  EXPECT_TRUE(eyes[1].valid);
  EXPECT_EQ(eyes[1].orientation.x, 1.0f);
  EXPECT_EQ(eyes[1].orientation.w, 0.0f);
  EXPECT_TRUE(input.getEyePoseProvider(entity));
  host.answer = false;
  input.update(0.016f);
  EXPECT_FALSE(eyes[0].valid);
  EXPECT_FALSE(eyes[1].valid);
}

TEST_F(InputFacetTest, DeadEntitiesAnswerFalse) {
  avatar::Entity& entity = create(0);
  const kyxAvatar2FacePoseProvider_ record{&host, &PoseHost::face};
  componentOf<input::FacePoseComponent>(entity).setProvider(&record);
  input.update(0.016f);
  // The entity still exists here; only the registry is gone. The fixture's destructor later
  // destroys entities and shuts the registry down again, so both must work without one.
  object::shutdownObjectRegistry();
  EXPECT_FALSE(input.getFacePoseProvider(entity));
}

TEST_F(InputFacetTest, BindingBodyTrackingAnnouncesTheEntity) {
  std::vector<input::SetBodyTrackingContextPayload> sent;
  auto subscription = events::EventDeclaration("OnSetBodyTrackingContext", {dyno::TypeID::None, dyno::SystemId::SdkCpp})
                          .subscribeFunction<input::SetBodyTrackingContextPayload>(
                              [&](events::EventId, const input::SetBodyTrackingContextPayload& p) { sent.push_back(p); });
  // Subscribed before the first binding, so that sent holds the bind as element 0 and the clearing
  // as element 1.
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

  // Clearing keeps the component on the entity but drops its tracking data, and it is announced
  // like a binding.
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
  // Membership in this set marks the model as a controller; avatarModel stays out of it.
  controllers.models.insert(controllerModel.get());

  avatar::Entity& onlyController = create(0);
  onlyController.addLoadedCollection(controllerModel, 0);
  // A null context is enough to trigger the announcement, so no host record is needed here.
  input.setBodyTrackingContext(onlyController, nullptr);
  avatar::Entity& avatarThenController = create(0);
  avatarThenController.addLoadedCollection(avatarModel, 0);
  avatarThenController.addLoadedCollection(controllerModel, 0);
  input.setBodyTrackingContext(avatarThenController, nullptr);
  // The first entity holds nothing but a controller, which gives 0. For the second, the avatar's
  // slot decides and gives 2, although the controller was added after it.
  EXPECT_EQ(values, (std::vector<std::int32_t>{0, 2}));
  subscription.unsubscribe();
}

}  // namespace
