/*
 * Inspects a running behaviour entity through free functions that take its id, using one small
 * blend graph whose node indices and values are known. Value texts and evaluation traces have to
 * be asked for first, are filled by the next component update and are read afterwards. Ids without
 * an entity or without a behaviour component give null, zero or empty results. The last test
 * stands apart and hands unsuitable definitions to the rig graph generator.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "behavior/behavior_def.h"
#include "behavior/behavior_library.h"
#include "behaviours.h"
#include "entity_fixture.h"
#include "kyxAvatar2/kyxAvatar2_BehaviorDebugging.h"
#include "behavior/system/behavior_component.h"
#include "test_nodes.h"
#include "test_resolver.h"
#include "test_rigs.h"

namespace {

using namespace behavior_system_test;
using avatar::behavior::system::BehaviorComponent;
namespace debugging = kyxAvatar2::behavior;


// Node 0 "a" and node 1 "b" give poses, node 2 "alpha" a float (0.5), node 3 "mix"
// blends them into output "pose".
std::shared_ptr<asset::BehaviorItem> blended(std::string_view name) {
  GraphBuild graph;
  graph.builder->addGraphOutput("pose", avatar::behavior::dataTypeOf<std::shared_ptr<avatar::behavior::BehaviorPose>>);
  // The tests address nodes by number, in the order they are added here. A node put in front of
  // these would shift 2 and 3 in the calls below.
  graph.node<behavior_test::PoseSourceNode>("poseSource", "a").rootX = 1.0f;
  graph.node<behavior_test::PoseSourceNode>("poseSource", "b").rootX = 3.0f;
  graph.node<behavior_test::FloatSourceNode>("floatSource", "alpha").value = 0.5f;
  graph.node("blendPoseNode", "mix");
  EXPECT_TRUE(graph.link("a", "mix:input0"));
  EXPECT_TRUE(graph.link("b", "mix:input1"));
  EXPECT_TRUE(graph.link("alpha", "mix:inputAlpha"));
  EXPECT_TRUE(graph.link("mix", ":pose"));
  return itemOf(name, graph.definition());
}

// Every test gets a new entity with the blend graph loaded as its main behaviour. The resolver's
// initializer runs before the constructor body, so it is ready when the body hands it over; no
// update has run yet when a test starts.
class DebuggingTest : public EntityFixture {
 protected:
  DebuggingTest() : EntityFixture(false, true) {
    behavior_test::registerTestTypes();
    entity = &create(kFeatures);
    component = entity->getComponent<BehaviorComponent>();
    component->addBehavior(blended(kMain));
    component->setAnimationContext(resolver);
  }
  kyxAvatar2EntityId id() const { return entity->id(); }

  std::shared_ptr<behavior_test::TestResolver> resolver =
      std::make_shared<behavior_test::TestResolver>(animation_test::smallRig());
  avatar::Entity* entity = nullptr;
  BehaviorComponent* component = nullptr;
};

TEST_F(DebuggingTest, NamesAndDefinitionsOfTheLinkersBehaviours) {
  // Neither name has an item. The link alone makes the linker know both, which brings the count to
  // three with the main behaviour.
  ASSERT_TRUE(component->link("source:out", "relay:in"));
  ASSERT_EQ(debugging::getNumBehaviors(id()), 3u) << "names seen only in a link count too";
  EXPECT_EQ(debugging::getBehaviorDefName(id(), 0), kMain);
  EXPECT_EQ(debugging::getBehaviorDefName(id(), 1), "source");
  EXPECT_EQ(debugging::getBehaviorDefName(id(), 3), "") << "an index equal to the count";
  EXPECT_EQ(debugging::getBehaviorDef(id(), "source"), nullptr) << "no item behind the name";
  EXPECT_EQ(debugging::getBehaviorDef(id(), "unseen"), nullptr);

  const avatar::behavior::BehaviorDef* definition = debugging::getBehaviorDef(id(), kMain);
  ASSERT_NE(definition, nullptr);
  const avatar::behavior::DataflowGraphDef* main = debugging::getMainGraphDef(id(), kMain);
  // Compared by pointer: the call hands out the graph owned by the definition, not a copy of it.
  ASSERT_EQ(main, definition->mainGraphDef().get());
  EXPECT_EQ(debugging::getGraphDefName(id(), kMain, *main), avatar::behavior::stringOf(definition->mainGraphName()));
  EXPECT_EQ(debugging::getSubGraphDef(id(), avatar::behavior::SubGraphDefIndex{}, kMain), nullptr);

  EXPECT_EQ(debugging::getNumBehaviors(0), 0u) << "no such entity";
  EXPECT_EQ(debugging::getMainGraphDef(0, kMain), nullptr);
  EXPECT_EQ(debugging::getGraphDefName(0, kMain, *main), "");
  // This entity exists but was created with the events feature only, so the lookup gets past the
  // id and has to stop at the component.
  avatar::Entity& plain = create(kyxAvatar2EntityFeature_Events);
  EXPECT_EQ(debugging::getNumBehaviors(plain.id()), 0u) << "no behaviour component";
  EXPECT_EQ(debugging::getGraphEvaluationTrace(plain.id()), nullptr);
}

TEST_F(DebuggingTest, BuildsADefinitionFromJson) {
  // A graph with no nodes and no links is still a valid definition, while text that is not
  // complete JSON gives null.
  EXPECT_NE(debugging::buildBehaviorFromJson(R"({"graphs": [{"type": "animGraph", "nodes": [], "links": []}]})"), nullptr);
  LogCapture capture;
  EXPECT_EQ(debugging::buildBehaviorFromJson("{"), nullptr);
}

TEST_F(DebuggingTest, ValueTextsOfTheLastUpdate) {
  // Input 2 of node 3 is the alpha input of the blend and output 0 of node 2 is what feeds it.
  // Both therefore show the same float, 0.5, written with six decimals.
  const auto texts = [&] {
    return std::pair(debugging::getNodeInputValueString(id(), kMain, "", 3, 2, std::nullopt),
                     debugging::getNodeOutputValueString(id(), kMain, "", 2, 0, std::nullopt));
  };
  component->update(0.1f);
  EXPECT_EQ(texts(), std::pair(std::string_view(), std::string_view())) << "not recorded unless asked";

  // Switching the texts on records nothing by itself; they appear with the next update.
  debugging::setNodeDebuggingStringsEnabled(id(), true);
  component->update(0.1f);
  EXPECT_EQ(texts(), std::pair(std::string_view("0.500000"), std::string_view("0.500000")));
  EXPECT_EQ(debugging::getNodeInputValueString(id(), kMain, "", 3, 9, std::nullopt), "") << "no such input";
  EXPECT_EQ(debugging::getNodeInputValueString(id(), kMain, "", 9, 0, std::nullopt), "") << "no such node";
  EXPECT_EQ(debugging::getNodeOutputValueString(id(), "other", "", 2, 0, std::nullopt), "");

  // Switching off does not clear what was recorded. The inactive update leaves the texts alone as
  // well, and only the next active update empties them.
  debugging::setNodeDebuggingStringsEnabled(id(), false);
  entity->setActive(false);
  component->update(0.1f);
  EXPECT_EQ(texts().first, "0.500000") << "an inactive entity keeps the last texts";
  entity->setActive(true);
  component->update(0.1f);
  EXPECT_EQ(texts().first, "") << "every update clears them";
}

// The capacity includes the closing null. Capacity 9 just holds the 8 characters of "0.500000";
// capacity 8 leaves 7, so 4 characters of text and three dots. Capacity 4 has room for the dots
// alone, 3 is too small for them and gets plain text, and 1 writes nothing. A node that does not
// exist yields an empty text, not a refusal.
TEST_F(DebuggingTest, PropertyTextsFillTheBufferAndEndInDotsWhenCut) {
  struct Case {
    std::uint64_t node;
    std::size_t capacity;
    const char* expected;  // null: nothing written
  };
  // Node 2's "value" reads "0.500000" (8 characters).
  const Case cases[] = {
      {2, 16, "0.500000"}, {2, 9, "0.500000"}, {2, 8, "0.50..."}, {2, 4, "..."},
      {2, 3, "0."},        {2, 1, nullptr},    {9, 8, ""},
  };
  for (const Case& each : cases) {
    // One byte more than the stated capacity, filled with a marker, so that a write past the end
    // can be seen.
    std::vector<std::uint8_t> bytes(each.capacity + 1, 0xEE);
    // The size starts at a value that no case expects, so a call that leaves it untouched is
    // noticed.
    kyxAvatar2DataBuffer_ buffer{bytes.data(), each.capacity, 77};
    debugging::getNodePropertyValueString(id(), kMain, "", each.node, 0, std::nullopt, buffer);
    if (each.expected == nullptr) {
      EXPECT_EQ(buffer.size, 0u);
      EXPECT_EQ(bytes[0], 0xEE);
      continue;
    }
    // On success the size is the whole capacity, not the length of the text; readers have to rely
    // on the closing null.
    EXPECT_EQ(buffer.size, each.capacity) << each.capacity;
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data()), each.expected) << each.capacity;
    EXPECT_EQ(bytes[each.capacity - 1], 0u);
    EXPECT_EQ(bytes[each.capacity], 0xEE) << "nothing past the capacity";
  }
  std::vector<std::uint8_t> bytes(8, 0xEE);
  kyxAvatar2DataBuffer_ buffer{bytes.data(), 8, 5};
  debugging::getNodePropertyValueString(0, kMain, "", 2, 0, std::nullopt, buffer);
  EXPECT_EQ(buffer.size, 0u) << "no such entity";
}

TEST_F(DebuggingTest, TracesAreTakenOnRequestAndCopiedAsSeparateTrees) {
  EXPECT_EQ(debugging::getGraphEvaluationTrace(id()), nullptr) << "none before a request";
  debugging::setGraphEvaluationTraceRequested(id(), true);
  EXPECT_EQ(debugging::getGraphEvaluationTrace(id()), nullptr) << "none before the next update";
  component->update(0.1f);
  const auto first = debugging::getGraphEvaluationTrace(id());
  const auto second = debugging::getGraphEvaluationTrace(id());
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(first->name, "mix");
  EXPECT_EQ(first->nodeTypeName, "blendPoseNode");
  ASSERT_EQ(first->children.size(), 3u);
  EXPECT_EQ(first->children[0].first->name, "alpha");
  // The second member is the index of the input port, not the position in the list: alpha stands
  // first among the children although it feeds port 2.
  EXPECT_EQ(first->children[0].second, 2) << "reached through inputAlpha";
  EXPECT_EQ(first->children[0].first->properties,
            (std::vector<debugging::GraphEvaluationTraceNode::Text>{{"0.500000", "value"}}));
  ASSERT_EQ(second->children.size(), first->children.size());
  EXPECT_NE(first->children[0].first, second->children[0].first) << "children are copied too";
  EXPECT_EQ(second->children[0].first->properties, first->children[0].first->properties);

  // The request covered one update only. This one takes no new trace, but must not throw the kept
  // one away.
  component->update(0.1f);
  EXPECT_NE(debugging::getGraphEvaluationTrace(id()), nullptr) << "kept after the one-shot request";
  // Even a request of false clears the trace, so a caller has to fetch it before calling this
  // again.
  debugging::setGraphEvaluationTraceRequested(id(), false);
  EXPECT_EQ(debugging::getGraphEvaluationTrace(id()), nullptr) << "a request drops the kept trace";
}

TEST(RigGraphGeneration, RefusesWhatItCannotCompile) {
  behavior_test::registerTestTypes();
  const auto hierarchy = animation_test::smallRig();
  struct Case {
    const char* json;  // null: no definition
    const char* message;
  };
  // Any version that is not supported gets the message about v1, even 7.
  const Case cases[] = {
      {nullptr, "Rig graph generator error: rigGraphGeneratorDef is nullptr"},
      {R"({"metadata": {"rigGraphVersion": 1}, "graphs": [{"type": "animGraph", "nodes": [], "links": []}]})",
       "The v1 version of riggraph is no longer supported, you should update the file to the v2 format"},
      {R"({"metadata": {"rigGraphVersion": 7}, "graphs": [{"type": "animGraph", "nodes": [], "links": []}]})",
       "The v1 version of riggraph is no longer supported, you should update the file to the v2 format"},
  };
  for (const Case& each : cases) {
    const auto definition = each.json != nullptr ? debugging::buildBehaviorFromJson(each.json) : nullptr;
    // Makes sure that the JSON cases did parse. Otherwise a null definition would reach the
    // generator and its refusal would have another cause than the version.
    ASSERT_EQ(definition == nullptr, each.json == nullptr);
    LogCapture capture;
    EXPECT_EQ(kyxAvatar2::runtime_rig::GenerateRigGraph(definition, *hierarchy, *hierarchy, hierarchy->defaultPose),
              nullptr);
    EXPECT_TRUE(logged(capture, each.message)) << each.message;
  }
}

}  // namespace
