/*
 * Runs one behaviour on a real entity to show that an event payload sent to the entity reaches a
 * clip node's phase. The payload goes in through the event component, the dynamic store node reads
 * it under the event's name, and the sampler uses it at the next component update. Root x is ten
 * times the phase, which makes the output pose easy to check.
 */
#include <string>

#include <gtest/gtest.h>

#include "animation/clip_builder.h"
#include "animation/pose.h"
#include "entity_fixture.h"
#include "assets/animation_items.h"
#include "behavior/system/behavior_component.h"
#include "entities/events/event_component.h"
#include "test_nodes.h"
#include "test_resolver.h"
#include "test_rigs.h"

namespace {

// The test asks the entity for both its behaviour and its event component, so both features have
// to be on.
constexpr std::uint32_t kFeatures =
    kyxAvatar2EntityFeature_Events | kyxAvatar2EntityFeature_Animation | kyxAvatar2EntityFeatures_BehaviorSystem;

class EntityNodesTest : public EntityFixture {
 protected:
  EntityNodesTest() : EntityFixture(false, true) { behavior_test::registerTestTypes(); }
};

// The phase of a clip follows the latest "phase" payload the entity received.
TEST_F(EntityNodesTest, AnEventPayloadDrivesTheClipOfTheEntitysBehaviour) {
  auto resolver = std::make_shared<behavior_test::TestResolver>(animation_test::smallRig());
  animation::ClipBuilder builder("walk", resolver->hierarchy, false, false, 0.1f);
  animation::Pose frame(resolver->hierarchy);
  for (int i = 0; i < 11; ++i) {
    // Resetting to the default pose first leaves the root's x as the only difference between
    // frames.
    frame.copyFrom(*resolver->hierarchy->defaultPose);
    frame.jointTransforms[0].translation.x = static_cast<float>(i);
    builder.addFrame(frame);
  }
  resolver->clips["walk"] = builder.build();

  avatar::Entity& entity = create(kFeatures);
  auto* component = entity.getComponent<avatar::behavior::system::BehaviorComponent>();
  ASSERT_NE(component, nullptr);
  component->addBehavior(asset::makeBehaviorItem(R"({"graphs": [{"type": "dataflow",
      "outputs": [{"name": "pose", "type": "pose"}],
      "nodes": [{"type": "getDynamicStoreValueFloat", "name": "p", "key": "phase", "defaultValue": 0.2},
                {"type": "sampleAnimClip", "name": "s", "clip": "walk"}],
      "links": [["p:outputValue", "s:inputPhase"], ["s:outputPose", ":pose"]]}]})",
                                                 "kyxAvatar2/default_root", 4242));
  // The resolver supplies hierarchy and clips, so it is set before the first update that needs
  // "walk".
  component->setAnimationContext(resolver);
  // No event has arrived yet, so the default 0.2 applies and the root is at x = 2.
  component->update(0.1f);
  ASSERT_NE(component->outputPose(0), nullptr);
  EXPECT_NEAR(component->outputPose(0)->jointTransforms[0].translation.x, 2.0f, 1e-4f);

  const events::EventId phase = events::getEventRegistry()->getEventId("phase");
  auto* events = entity.getComponent<entities::events::EventComponent>();
  ASSERT_NE(events, nullptr);
  // The payload is held as a float, matching the float store node; a plain 0.7 would put a double
  // into the std::any.
  events->sendEvent(events::Event(phase, events::kExperimentalPayload, std::any(0.7f)));
  component->update(0.1f);
  EXPECT_NEAR(component->outputPose(0)->jointTransforms[0].translation.x, 7.0f, 1e-4f);
}

}  // namespace
