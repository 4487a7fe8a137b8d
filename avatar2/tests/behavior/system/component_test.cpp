/*
 * Drives a BehaviorComponent on a real entity: graphs built in code are added as behaviour items,
 * a resolver supplies the hierarchy, update() is called by hand, and the x of joint 0 in each
 * output pose tells which graph output was read and with what delta time. An output is ready once
 * the main behaviour has pose outputs under the slots' names and a resolver is set; the order in
 * which the two arrive is left open. The facet test goes one level up, where an item collection
 * reaches components through the listener. The last test starts the library twice.
 */
#include "behavior/system/behavior_component.h"

#include <gtest/gtest.h>

#include "animation/pose.h"
#include "behavior/behavior_library.h"
#include "behaviours.h"
#include "entity_fixture.h"
#include "assets/item_collection.h"
#include "test_nodes.h"
#include "test_resolver.h"
#include "test_rigs.h"

namespace {

using namespace behavior_system_test;
using avatar::behavior::system::BehaviorComponent;


// Outputs "pose" (joint 0 at x = delta time), "rest" (joint 0 at x = 7) and "speed" (float).
std::shared_ptr<asset::BehaviorItem> posed(std::string_view name) {
  GraphBuild graph;
  graph.builder->addGraphOutput("pose", avatar::behavior::dataTypeOf<std::shared_ptr<avatar::behavior::BehaviorPose>>);
  graph.builder->addGraphOutput("rest", avatar::behavior::dataTypeOf<std::shared_ptr<avatar::behavior::BehaviorPose>>);
  // A float among the poses lets a test name an output that exists but has the wrong type.
  graph.builder->addGraphOutput("speed", avatar::behavior::dataTypeOf<float>);
  graph.node("timePose", "t");
  // 7 lies far from the delta times used in these tests, so a slot that reads the wrong output
  // cannot pass by chance.
  graph.node<behavior_test::PoseSourceNode>("poseSource", "p").rootX = 7.0f;
  graph.node("floatSource", "s");
  graph.link("t", ":pose");
  graph.link("p", ":rest");
  graph.link("s", ":speed");
  return itemOf(name, graph.definition());
}

class ComponentTest : public EntityFixture {
 protected:
  // The node types are registered before a test body builds its first graph, since the graphs name
  // their nodes by type.
  ComponentTest() : EntityFixture(false, true) { behavior_test::registerTestTypes(); }

  // Each call makes another entity and points the entity member at it. A test that calls this
  // twice has to keep the earlier component reference itself.
  BehaviorComponent& make() {
    entity = &create(kFeatures);
    auto* component = entity->getComponent<BehaviorComponent>();
    EXPECT_NE(component, nullptr);
    return *component;
  }
  // The expected positions are all positive, so a missing pose shows up as a mismatch with -1
  // instead of a null dereference.
  static float rootX(const animation::Pose* pose) {
    return pose != nullptr ? pose->jointTransforms[0].translation.x : -1.0f;
  }

  // Tests compare poses against this resolver's hierarchy by pointer, so it has to stay the same
  // object for the whole test.
  std::shared_ptr<behavior_test::TestResolver> resolver =
      std::make_shared<behavior_test::TestResolver>(animation_test::smallRig());
  avatar::Entity* entity = nullptr;
};

// Follows the two output slots through good, mistyped and missing names. The first argument of
// setOutputPoseNames is a bit mask of slots, so 2 names slot 1 alone and leaves slot 0 on its
// default name "pose".
TEST_F(ComponentTest, OutputPosesResolveByNameAndType) {
  BehaviorComponent& component = make();
  EXPECT_TRUE(component.isEnabled()) << "the facet's default";
  component.addBehavior(posed(kMain));
  EXPECT_FALSE(component.isOutputReady()) << "no hierarchy yet";
  component.setAnimationContext(resolver);
  EXPECT_TRUE(component.isOutputReady());

  {
    LogCapture capture;
    EXPECT_FALSE(component.setOutputPoseNames(2, "speed"));
    EXPECT_TRUE(logged(capture, "Found output 'speed' on main behavior 'kyxAvatar2/default_root', but it is of type "
                                "'float' rather than the expected type 'pose'."));
    // The refused name still counts: one slot that does not resolve makes the whole output not
    // ready, although slot 0 is fine.
    EXPECT_FALSE(component.isOutputReady());
    // A slot whose name does not resolve answers with the pose of slot 0.
    EXPECT_EQ(component.outputPose(1), component.outputPose(0));
  }
  EXPECT_TRUE(component.setOutputPoseNames(2, "rest"));
  EXPECT_TRUE(component.isOutputReady());
  // With no bit set, the name is stored nowhere; the result is that of resolving the present
  // names, which succeeds.
  EXPECT_TRUE(component.setOutputPoseNames(0, "ignored")) << "mask 0 only resolves again";
  component.update(0.1f);
  EXPECT_FLOAT_EQ(rootX(component.outputPose(0)), 0.1f);
  EXPECT_FLOAT_EQ(rootX(component.outputPose(1)), 7.0f);

  // Only the definition of the relay is used, wrapped in a new item under its own name. Its one
  // output is "out", so "pose" cannot be found on it.
  component.addBehavior(itemOf("noPose", relay("x")->getBehaviorDef()));
  LogCapture capture;
  // False reports that the outputs did not resolve, not that the switch was undone: readiness is
  // lost too, until a main behaviour with a "pose" output is set again.
  EXPECT_FALSE(component.setMainBehavior("noPose"));
  EXPECT_TRUE(logged(capture, "Failed to find output 'pose' on main behavior 'noPose' "));
  EXPECT_FALSE(component.isOutputReady());
  EXPECT_FALSE(component.setMainBehavior("notLoaded"));
  EXPECT_TRUE(component.setMainBehavior(kMain));
  EXPECT_TRUE(component.isOutputReady()) << "slot 1's name went back to none";
}

// Updates made while the entity is inactive add up, and the first active update takes the sum
// along with its own delta. Three steps give 3 * 0.1 + 0.05 = 0.35. With five or seven steps the
// sum has reached half a second and is dropped whole; clamping it would give 0.55 instead of 0.05.
TEST_F(ComponentTest, InactiveTimeJoinsTheNextUpdateUpToHalfASecond) {
  struct Case {
    int inactiveSteps;
    float expected;
  };
  for (const Case& each : {Case{3, 0.35f}, Case{5, 0.05f}, Case{7, 0.05f}}) {
    BehaviorComponent& component = make();
    component.addBehavior(posed(kMain));
    component.setAnimationContext(resolver);
    entity->setActive(false);
    for (int i = 0; i < each.inactiveSteps; ++i) component.update(0.1f);
    entity->setActive(true);
    component.update(0.05f);
    EXPECT_NEAR(rootX(component.outputPose(0)), each.expected, 1e-5f) << each.inactiveSteps;
    // The same delta again must come out bare, which shows that the first active update used the
    // carried time up.
    component.update(0.05f);
    EXPECT_NEAR(rootX(component.outputPose(0)), 0.05f, 1e-5f) << "carried once";
    entity->destroy();
  }
}

// The output is declared but nothing is linked to it. Name and type match, so the component is
// ready, yet the evaluation yields no pose; the slot must then hold the hierarchy's default pose,
// not null or leftovers.
TEST_F(ComponentTest, AnUnreadSlotHoldsTheDefaultPose) {
  BehaviorComponent& component = make();
  GraphBuild graph;
  graph.builder->addGraphOutput("pose", avatar::behavior::dataTypeOf<std::shared_ptr<avatar::behavior::BehaviorPose>>);
  component.addBehavior(itemOf(kMain, graph.definition()));
  component.setAnimationContext(resolver);
  ASSERT_TRUE(component.isOutputReady());
  component.update(0.1f);
  const animation::Pose* pose = component.outputPose(0);
  ASSERT_NE(pose, nullptr);
  EXPECT_TRUE(animation_test::near(pose->jointTransforms[0], resolver->hierarchy->defaultPose->jointTransforms[0]));
}

TEST_F(ComponentTest, ANewResolverReplacesThePosesAndRefreshesEveryBehaviour) {
  BehaviorComponent& component = make();
  component.addBehavior(posed(kMain));
  int refreshes = 0;
  // The sink lives on this stack frame while the behaviour holds its address, so the test has to
  // unsubscribe before it returns. It does so on the same instance, as the main behaviour is not
  // replaced here.
  events::EventFunctionSink sink([&](const events::Event&) {
    ++refreshes;
    return true;
  });
  component.linker().mainBehavior()->subscribe(component.linker().mainBehavior()->refreshAnimAssetsEventId(), &sink);
  // Without a resolver there is nothing to refresh against: no event is sent and no pose exists.
  component.setAnimationContext(nullptr);
  EXPECT_EQ(refreshes, 0);
  EXPECT_EQ(component.outputPose(0), nullptr);
  component.setAnimationContext(resolver);
  EXPECT_EQ(refreshes, 1);
  const animation::Pose* first = component.outputPose(0);
  ASSERT_NE(first, nullptr);
  // The pose refers to its hierarchy weakly, so the hierarchy stays reachable only while something
  // else, here the resolver, owns it.
  EXPECT_EQ(first->hierarchy.lock(), resolver->hierarchy);

  auto other = std::make_shared<behavior_test::TestResolver>(animation_test::smallRig("other"));
  component.setAnimationContext(other);
  EXPECT_EQ(refreshes, 2);
  ASSERT_NE(component.outputPose(0), nullptr);
  EXPECT_EQ(component.outputPose(0)->hierarchy.lock(), other->hierarchy);
  component.linker().mainBehavior()->unsubscribe(component.linker().mainBehavior()->refreshAnimAssetsEventId(), &sink);
}

// The component keeps its evaluation context from one update to the next: each update
// still evaluates the main behaviour of the moment with its own delta time, and a main
// behaviour that was replaced or removed is let go at once.
TEST_F(ComponentTest, EachUpdateEvaluatesTheMainBehaviourOfTheMomentAndHoldsNoOther) {
  BehaviorComponent& component = make();
  component.addBehavior(posed(kMain));
  component.setAnimationContext(resolver);
  component.update(0.1f);
  component.update(0.2f);
  EXPECT_FLOAT_EQ(rootX(component.outputPose(0)), 0.2f);

  // A weak pointer watches the old instance without keeping it alive; a shared one held here would
  // make the check below fail.
  std::weak_ptr<avatar::behavior::Behavior> replaced = component.linker().mainBehavior();
  GraphBuild still;
  still.builder->addGraphOutput("pose", avatar::behavior::dataTypeOf<std::shared_ptr<avatar::behavior::BehaviorPose>>);
  still.node<behavior_test::PoseSourceNode>("poseSource", "p").rootX = 3.0f;
  still.link("p", ":pose");
  component.addBehavior(itemOf(kMain, still.definition()));
  // Checked before the next update, so the release must happen while the new item is added and not
  // when the context is next used.
  EXPECT_TRUE(replaced.expired());
  component.update(0.1f);
  EXPECT_FLOAT_EQ(rootX(component.outputPose(0)), 3.0f);

  // The item is kept because removeBehavior takes the item itself, not its name.
  const auto other = posed("other");
  component.addBehavior(other);
  std::weak_ptr<avatar::behavior::Behavior> left = component.linker().mainBehavior();
  EXPECT_TRUE(component.setMainBehavior("other"));
  EXPECT_TRUE(left.expired());
  component.update(0.3f);
  EXPECT_FLOAT_EQ(rootX(component.outputPose(0)), 0.3f);

  std::weak_ptr<avatar::behavior::Behavior> removed = component.linker().mainBehavior();
  component.removeBehavior(other);
  EXPECT_TRUE(removed.expired());
}

// Nothing the kept context holds between updates goes stale: each update reads the
// outputs the slots name at the moment, the node values of the moment, and after a
// replacement the new behaviour's own outputs, wherever they lie.
TEST_F(ComponentTest, EachUpdateReadsTheNamedOutputsAndTheValuesOfTheMoment) {
  BehaviorComponent& component = make();
  GraphBuild graph;
  graph.builder->addGraphOutput("pose", avatar::behavior::dataTypeOf<std::shared_ptr<avatar::behavior::BehaviorPose>>);
  graph.builder->addGraphOutput("rest", avatar::behavior::dataTypeOf<std::shared_ptr<avatar::behavior::BehaviorPose>>);
  graph.node("timePose", "t");
  // The reference reaches the node inside the shared definition, so writing rootX later changes
  // what the running behaviour gives without adding it again.
  auto& rest = graph.node<behavior_test::PoseSourceNode>("poseSource", "p");
  rest.rootX = 7.0f;
  graph.link("t", ":pose");
  graph.link("p", ":rest");
  component.addBehavior(itemOf(kMain, graph.definition()));
  component.setAnimationContext(resolver);

  struct Step {
    std::uint32_t slotMask;  // 0: the names stay
    const char* name;
    float rootX;             // of the node behind "rest"
    float expected[2];
  };
  // Slot 1 has no name at first and follows slot 0, hence 0.1 twice. Mask 2 moves slot 1 to "rest"
  // and its 7; the next step changes only the node, so 2 must appear without any new naming. Mask
  // 3 moves both slots to "rest", and mask 1 brings slot 0 back to the time pose while slot 1
  // stays.
  const Step steps[] = {
      {0, "", 7.0f, {0.1f, 0.1f}},
      {2, "rest", 7.0f, {0.1f, 7.0f}},
      {0, "", 2.0f, {0.1f, 2.0f}},
      {3, "rest", 2.0f, {2.0f, 2.0f}},
      {1, "pose", 5.0f, {0.1f, 5.0f}},
  };
  for (const Step& step : steps) {
    if (step.slotMask != 0) {
      ASSERT_TRUE(component.setOutputPoseNames(step.slotMask, step.name));
    }
    rest.rootX = step.rootX;
    component.update(0.1f);
    for (int slot = 0; slot < BehaviorComponent::kSlots; ++slot)
      EXPECT_FLOAT_EQ(rootX(component.outputPose(slot)), step.expected[slot]) << step.name << " slot " << slot;
  }

  // The same two names in the opposite order: "rest" now has index 0 and "pose" index 1. An output
  // index kept from the earlier behaviour would give slot 0 the value 3 instead of 0.2.
  GraphBuild moved;
  moved.builder->addGraphOutput("rest", avatar::behavior::dataTypeOf<std::shared_ptr<avatar::behavior::BehaviorPose>>);
  moved.builder->addGraphOutput("pose", avatar::behavior::dataTypeOf<std::shared_ptr<avatar::behavior::BehaviorPose>>);
  moved.node<behavior_test::PoseSourceNode>("poseSource", "p").rootX = 3.0f;
  moved.node("timePose", "t");
  moved.link("p", ":rest");
  moved.link("t", ":pose");
  component.addBehavior(itemOf(kMain, moved.definition()));
  ASSERT_TRUE(component.setOutputPoseNames(2, "rest"));
  component.update(0.2f);
  EXPECT_FLOAT_EQ(rootX(component.outputPose(0)), 0.2f);
  EXPECT_FLOAT_EQ(rootX(component.outputPose(1)), 3.0f);
}

// One component exists before the collection is announced and one is made after it. The first gets
// the item through the listener, the second must be given what is already loaded when it is
// created.
TEST_F(ComponentTest, TheFacetHandsItemsToEveryComponent) {
  auto collection = std::make_shared<asset::ItemCollection>(&ids_, "behaviours");
  collection->getOrCreateContainer(typeid(asset::BehaviorItem));
  ASSERT_TRUE(collection->addItem(posed(kMain), typeid(asset::BehaviorItem)));
  ASSERT_EQ(assets_.listeners.size(), 1u);
  BehaviorComponent& early = make();
  assets_.listeners[0]->onCollectionAdded(*collection);
  BehaviorComponent& late = make();
  for (BehaviorComponent* component : {&early, &late}) {
    EXPECT_NE(component->linker().mainBehavior(), nullptr);
    component->setAnimationContext(resolver);
    EXPECT_TRUE(component->isOutputReady());
  }
  EXPECT_EQ(late.loadedBehaviorItems().size(), 1u);

  // Having received the items is not enough for an unload to report true. It does so once after
  // onCollectionLoaded has been called for the collection, and the repeated call finds nothing
  // left.
  EXPECT_FALSE(behaviorSystem_.unloadAssets(collection));
  late.onCollectionLoaded(collection, 0);
  EXPECT_TRUE(behaviorSystem_.unloadAssets(collection));
  EXPECT_FALSE(behaviorSystem_.unloadAssets(collection));

  assets_.listeners[0]->onCollectionRemoved(*collection);
  for (BehaviorComponent* component : {&early, &late}) {
    EXPECT_EQ(component->linker().mainBehavior(), nullptr);
    EXPECT_FALSE(component->isOutputReady());
  }
  EXPECT_TRUE(late.loadedBehaviorItems().empty());
}

// Every behaviour-system facet starts the library; the registries it fills stay.
TEST(BehaviorLibraryStart, ALaterStartFindsTheRegistriesCompleteAndReportsNothing) {
  // This call may or may not be the first in the process, depending on the tests run before. It
  // makes sure that the captured call below is a repeated one.
  avatar::behavior::initializeBehaviorLibrary();
  LogCapture capture;
  avatar::behavior::initializeBehaviorLibrary();
  // gtest evaluates the streamed text only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(capture.lines().empty()) << capture.lines().front().text;
}

}  // namespace
