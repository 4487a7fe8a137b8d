/*
 * Tests routines that several node classes and the host interface share: name lookup, error
 * formatting, the hook run after properties are parsed, conversion to host records, and typed
 * reads from link values. The tests differ in what they set up. The name lookup starts and shuts
 * down the whole avatar system, the hook and converter tests just register types, and the rest
 * start an empty behaviour through the fixture.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "../../support/initialize_info.h"
#include "behavior/behavior_def_builder.h"
#include "behavior/host_value_converters.h"
#include "behavior/link_value.h"
#include "behavior/node_type_registry.h"
#include "behavior/nodes/dynamic_store_nodes.h"
#include "behavior/nodes/node_class.h"
#include "behavior/nodes/sub_graph_nodes.h"
#include "core/system_state.h"
#include "kyxAvatar2/kyxAvatar2_System.h"
#include "kyxAvatar2TrackingRecords.h"
#include "node_fixture.h"
#include "animation/service/facet_lookup.h"
#include "animation/service/animation.h"

namespace {

using namespace avatar::behavior;
using nodes_test::PosePtr;

TEST(LookupStringId, NamesTheAnimationServicesIdsAndZeroForNoName) {
  kyxAvatar2InitializeInfo info = test_support::initializeInfo(2);
  ASSERT_EQ(kyxAvatar2_Initialize(&info), kyxAvatar2Result_Success);
  auto& animation = avatarSystem::getContext()->getFacet<animation::IAnimation>();
  // lookupStringId takes a pointer and a length, so the text need not end where the name does: the
  // first 5 characters of "smile and more" give the id of "smile". A length of 0 gives id 0
  // whatever the pointer holds.
  const StringTable::Id id = animation::lookupStringId("smile", 5);
  EXPECT_NE(id, 0u);
  EXPECT_EQ(id, animation.getStringId("smile"));
  EXPECT_EQ(animation::lookupStringId("smile and more", 5), id) << "the length bounds the name";
  EXPECT_EQ(animation::lookupStringId("", 0), 0u);
  EXPECT_EQ(animation::lookupStringId("smile", 0), 0u);
  kyxAvatar2_Shutdown();
}

class ReportErrorFormatted : public nodes_test::NodeFixture {};

TEST_F(ReportErrorFormatted, FillsPlaceholdersInOrder) {
  // Here text is the expected message and expected is the expected file name.
  struct Case {
    std::string text;
    std::string expected;
  };
  ASSERT_TRUE(start(nodes_test::behaviourJson("[]", "[]")));
  NodeEvalContext context(behavior, 0.0f);
  // This turns off logging, not recording: the four errors below are still kept in
  // context.errors().
  context.setLogErrors(false);
  const std::string owned = "owned";
  // The arguments are the level, file, line, format text and values. The line numbers run from 12
  // to 15 so that the loop can check them as 12 + i.
  context.reportErrorFormatted(6, "file.cpp", 12, "sizes {} and {}, type {}", std::size_t{3}, -2, "float");
  context.reportErrorFormatted(7, "file.cpp", 13, "{} {} {}", owned, std::string_view("view"), 1.5f);
  context.reportErrorFormatted(7, "file.cpp", 14, "no placeholders");
  // With fewer values than placeholders the text is kept exactly as written, and the one value
  // given is not filled in.
  context.reportErrorFormatted(7, "file.cpp", 15, "one {} too many {}", 1);
  const Case cases[] = {
      {"sizes 3 and -2, type float", "file.cpp"},
      {"owned view 1.5", "file.cpp"},
      {"no placeholders", "file.cpp"},
      {"one {} too many {}", "file.cpp"},
  };
  ASSERT_EQ(context.errors().size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(context.errors()[i].message, cases[i].text);
    EXPECT_EQ(context.errors()[i].file, cases[i].expected);
    EXPECT_EQ(context.errors()[i].line, static_cast<std::int32_t>(12 + i));
  }
  EXPECT_EQ(context.errors()[0].level, 6);
}

// A node class of its own post-property step, and one without.
struct CountingNode : NodeInstance {
  // Counts the call and returns true, so the test can tell both that the hook ran and how often.
  bool onPropertiesParsed(BehaviorDefBuilder&) { return ++calls > 0; }
  int calls = 0;
};
struct PlainNode : NodeInstance {};

TEST(OnPropertiesParsed, OnlyAClassWithItsOwnStepGetsTheHook) {
  behavior_test::registerTestTypes();
  // Detection happens at compile time, so a class that loses its own step stops the build here.
  static_assert(nodes::HandlesParsedProperties<CountingNode>);
  static_assert(!nodes::HandlesParsedProperties<PlainNode>);
  static_assert(nodes::HandlesParsedProperties<SubGraphNode>);
  static_assert(nodes::HandlesParsedProperties<GetDynamicStoreValueNode<float>>);
  NodeTypeMembers counting;
  counting.name = "sharedRoutinesCounting";
  const NodeType* withStep = nodes::registerNodeClass<CountingNode>(std::move(counting), nullptr);
  NodeTypeMembers plain;
  plain.name = "sharedRoutinesPlain";
  const NodeType* withoutStep = nodes::registerNodeClass<PlainNode>(std::move(plain), nullptr);
  ASSERT_NE(withStep, nullptr);
  ASSERT_NE(withoutStep, nullptr);
  // A type without its own step carries a null pointer, so code that runs the hook has to test it
  // first.
  EXPECT_EQ(withoutStep->afterPropertiesParsed, nullptr);
  ASSERT_NE(withStep->afterPropertiesParsed, nullptr);
  CountingNode node;
  PlainNode base;
  BehaviorDefBuilder builder;
  EXPECT_TRUE(base.onPropertiesParsed(builder)) << "the base does nothing";
  // The call goes through the registered type's function pointer and must reach CountingNode's own
  // method once, taking calls from 0 to 1.
  EXPECT_TRUE(withStep->afterPropertiesParsed(&node, builder));
  EXPECT_EQ(node.calls, 1);
}

TEST(HostValueConverters, QuaternionAndTransformBecomeHostRecords) {
  behavior_test::registerTestTypes();
  const avatar::HostValueConverter* quaternion = avatar::findHostValueConverter(dataTypeOf<Quat>);
  const avatar::HostValueConverter* transform = avatar::findHostValueConverter(dataTypeOf<math::Transform>);
  ASSERT_NE(quaternion, nullptr);
  ASSERT_NE(transform, nullptr);
  EXPECT_EQ(quaternion->code, 4);
  EXPECT_EQ(transform->code, 5);
  // A type without a converter, and a null type, both give null instead of an error.
  EXPECT_EQ(avatar::findHostValueConverter(dataTypeOf<float>), nullptr);
  EXPECT_EQ(avatar::findHostValueConverter(nullptr), nullptr);

  // glm's constructor takes w, x, y, z, while the host record names its fields, so 0.5 must end up
  // in w. Mixing up the order would put it in x.
  const Quat rotation(glm::quat(0.5f, 0.1f, 0.2f, 0.3f));  // w first
  kyxAvatar2Quatf hostRotation{};
  quaternion->toHost(&rotation, &hostRotation);
  EXPECT_EQ(hostRotation.x, 0.1f);
  EXPECT_EQ(hostRotation.y, 0.2f);
  EXPECT_EQ(hostRotation.z, 0.3f);
  EXPECT_EQ(hostRotation.w, 0.5f);

  math::Transform value = math::Transform::identity();
  value.translation = glm::vec4(1.0f, 2.0f, 3.0f, 1.0f);
  value.rotation = glm::quat(0.5f, 0.1f, 0.2f, 0.3f);
  value.scale = glm::vec4(4.0f, 5.0f, 6.0f, 1.0f);
  kyxAvatar2Transform host{};
  transform->toHost(&value, &host);
  // The order is position, orientation as x, y, z, w, then scale. The fourth components of
  // translation and scale have no place in the host record.
  const float expected[] = {1, 2, 3, 0.1f, 0.2f, 0.3f, 0.5f, 4, 5, 6};
  const float written[] = {host.position.x,    host.position.y,    host.position.z, host.orientation.x,
                           host.orientation.y, host.orientation.z, host.orientation.w, host.scale.x,
                           host.scale.y,       host.scale.z};
  for (std::size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(written[i], expected[i]) << i;
}

class CopyConvertedTo : public nodes_test::NodeFixture {};

TEST_F(CopyConvertedTo, SharesTheSameTypeConvertsAConvertibleOneAndRefusesTheRest) {
  // The graph is empty; starting it provides the animation context that allocates the pose and the
  // main graph used further down.
  ASSERT_TRUE(start(nodes_test::behaviourJson("[]", "[]")));
  const PosePtr held = animation->allocBehaviorPose(false);
  LinkValue slot;
  PosePtr read;
  EXPECT_FALSE(Data::copyConvertedTo(slot, &read)) << "an empty slot";

  slot.assign(held, dataTypeOf<PosePtr>);
  // The count is taken after the assign, so it already includes any reference the slot holds, and
  // the read must add exactly one.
  const long owners = held.use_count();
  ASSERT_TRUE(Data::copyConvertedTo(slot, &read));
  EXPECT_EQ(read, held);
  EXPECT_EQ(held.use_count(), owners + 1) << "one more owner";
  std::shared_ptr<DataflowGraph> graph;
  EXPECT_FALSE(Data::copyConvertedTo(slot, &graph)) << "a pose does not read as a graph";

  const std::shared_ptr<DataflowGraph> mainGraph = behavior->mainGraph();
  // Assigning again changes the slot's value and type, while the pose in read stays put because
  // that pointer is an owner of its own.
  slot.assign(mainGraph, dataTypeOf<std::shared_ptr<DataflowGraph>>);
  ASSERT_TRUE(Data::copyConvertedTo(slot, &graph));
  EXPECT_EQ(graph, mainGraph);
  EXPECT_EQ(read, held) << "a refused read leaves the destination";

  slot.assign(2.5f, dataTypeOf<float>);
  math::expressions::Variable variable;
  ASSERT_TRUE(Data::copyConvertedTo(slot, &variable)) << "float converts to a math variable";
  // Starting from 7 makes a write by the refused conversion visible; a truncated 2.5 would show as
  // 2.
  std::int32_t number = 7;
  EXPECT_FALSE(Data::copyConvertedTo(slot, &number)) << "no float-to-int32 conversion";
  EXPECT_EQ(number, 7);
}

}  // namespace
