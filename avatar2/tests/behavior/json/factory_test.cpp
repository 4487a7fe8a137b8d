/*
 * Builds intermediate graph models in memory, turns them into runtime definitions with
 * buildBehaviorDef and reads the resulting nodes back. The fixture registers the test types first,
 * since the main graph is made from the registered "animGraph" type. Properties, inputs and
 * outputs are addressed by position, so the tests depend on the order in which a type lists them
 * and in which nodes are added. One test leaves out buildBehaviorDef and calls the property
 * parsers directly, to reach the limit on indices.
 */
#include "behavior/json/graph_builder_factory.h"

#include <memory>
#include <mutex>
#include <string>

#include <gtest/gtest.h>

#include "behavior/behavior_def_builder.h"
#include "behavior/graph_type_registry.h"
#include "behavior/node_type_registry.h"
#include "behavior/json/property_parsers.h"
#include "behavior/graph_def/behavior_def.h"
#include "behavior/nodes/sub_graph_nodes.h"
#include "behaviours.h"

namespace {

using namespace avatar::behavior;
namespace im = avatar::behavior::intermediate;
using behavior_system_test::logged;

// "finisher": property "weight" (float) and a properties-parsed function that counts its
// calls; "poseHolder" adds a property "held" of the pose type, which no parser takes.
struct FinisherNode : NodeInstance {
  float weight = 1.0f;
  // Supplies the offset and type for "held"; no test gives it a value.
  std::shared_ptr<BehaviorPose> held;
};
// Adds no members, so offsets taken from FinisherNode hold here too. Its use is to have a typeid
// of its own for the second registration.
struct PoseHolderNode : FinisherNode {};
// Shared by all nodes and all tests of the process, so a test that counts calls must set it to
// zero before it builds.
int finished = 0;

// SetUp runs before each test while the registered types outlive the fixture, hence the once_flag.
void registerFinishers() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (const char* name : {"finisher", "poseHolder"}) {
      NodeType type;
      type.name = name;
      type.properties.emplace_back("weight", dataTypeOf<float>, KYX_NODE_MEMBER_OFFSET(FinisherNode, weight));
      if (std::string_view(name) == "poseHolder")
        type.properties.emplace_back("held", dataTypeOf<std::shared_ptr<BehaviorPose>>,
                                     KYX_NODE_MEMBER_OFFSET(FinisherNode, held));
      // Size, alignment, create and destroy have to agree on one type. Both names use
      // PoseHolderNode, so the delete sees the same type as the new.
      type.instanceSize = sizeof(PoseHolderNode);
      type.instanceAlignment = alignof(PoseHolderNode);
      type.create = []() -> NodeInstance* { return new PoseHolderNode(); };
      type.destroy = [](NodeInstance* node) { delete static_cast<PoseHolderNode*>(node); };
      // Counts the call and reports success in one expression: from 0, the first call gives 1 > 0,
      // which is true.
      type.afterPropertiesParsed = [](NodeInstance*, BehaviorDefBuilder&) { return ++finished > 0; };
      registerNodeType(type, std::string_view(name) == "finisher" ? typeid(FinisherNode) : typeid(PoseHolderNode));
    }
  });
}

class FactoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    behavior_test::registerTestTypes();
    registerFinishers();
    // The cast is unchecked and rests on asking for the Dataflow kind. Both registrations must
    // come before it, or findGraphType would not know the name.
    main = static_cast<im::DataflowGraphDef*>(parsed.createMainGraph(im::GraphDefType::Dataflow, findGraphType("animGraph")));
  }
  template <typename T>
  static void set(im::PropertyData& property, T value) {
    // The value is stored with its type erased, so T must be exactly the property's type. That is
    // why callers write 2.5f and std::string("tagged"): a bare literal would store a double or a
    // const char pointer.
    static_cast<im::PrimitivePropertyData&>(property).setValue(std::make_shared<T>(std::move(value)));
  }
  template <typename Node>
  static const Node& nodeOf(const std::shared_ptr<const BehaviorDef>& definition, std::size_t index) {
    // The index follows the order of addNode calls, less the nodes left out by the build. A wrong
    // index past the end throws, but a wrong Node type goes unnoticed by the cast.
    return static_cast<const Node&>(*definition->mainGraphDef()->nodes().at(index));
  }

  im::BehaviorDef parsed;
  im::DataflowGraphDef* main = nullptr;
};

// Covers one graph from end to end: values, arrays, nested objects, links and metadata are set on
// the model, checked on the definition, and the sum is then evaluated in a running behaviour.
TEST_F(FactoryTest, NodesPropertiesArraysAndLinksReachTheDefinition) {
  // The template has already supplied "pose" as output 0, so "total" becomes output 1 and is the
  // one graphOutputs.back() returns below.
  main->addGraphOutput("total", dataTypeOf<float>, false);
  im::NodeDef* source = main->addNode("floatSource", "s");
  set(*source->properties[0], 2.5f);
  im::NodeDef* sum = main->addNode("floatSum", "sum");
  sum->inputs[0]->addElement("0", dataTypeOf<float>);
  sum->inputs[0]->addElement("1", dataTypeOf<float>);
  // One output feeds both elements, so the sum evaluates to 2.5 + 2.5 = 5.
  for (const auto& element : sum->inputs[0]->elements) main->addConnection(*source->outputs[0], *element);
  main->addConnection(*sum->outputs[0], *main->graphOutputs.back()->connection);

  im::NodeDef* props = main->addNode("withProperties", "w");
  set(*props->properties[0], 4.0f);
  set(*props->properties[1], std::string("tagged"));
  auto& weights = static_cast<im::PrimitiveArrayPropertyData&>(*props->properties[2]);
  set(*weights.addElement(), 0.1f);
  set(*weights.addElement(), 0.2f);
  // Only member 1 is set. Member 0 stays untouched, which is why low is expected at its default of
  // -1 while high becomes 9.
  auto& limits = static_cast<im::ObjectPropertyData&>(*props->properties[3]);
  set(*limits.members[1], 9.0f);
  parsed.addMetadata(getStringId("author"), std::string("me"));

  auto definition = buildBehaviorDef(parsed);
  ASSERT_NE(definition, nullptr);
  const auto outputs = definition->mainGraphDef()->graphOutputs();
  ASSERT_EQ(outputs.size(), 2u) << "the template's output once";
  EXPECT_EQ(outputs[0].name, "pose");
  EXPECT_EQ(outputs[1].name, "total");
  EXPECT_EQ(std::any_cast<std::string>(definition->metadata().at(getStringId("author"))), "me");
  const auto& made = nodeOf<behavior_test::PropertiesNode>(definition, 2);
  EXPECT_EQ(made.speed, 4.0f);
  EXPECT_EQ(made.label, "tagged");
  EXPECT_EQ(made.weights, (std::vector<float>{0.1f, 0.2f}));
  EXPECT_EQ(made.limits.low, -1.0f);
  EXPECT_EQ(made.limits.high, 9.0f);
  EXPECT_EQ(nodeOf<behavior_test::FloatSumNode>(definition, 1).inputs.size(), 2u);

  auto behavior = Behavior::create(definition, {});
  NodeEvalContext context(behavior, 0.0f);
  float total = 0.0f;
  // Output 1 is "total". The variable starts at 0, so a read that wrote nothing could not pass for
  // 5.
  ASSERT_TRUE(behavior_test::readOutput(context, 1, &total));
  EXPECT_EQ(total, 5.0f);
}

// Two nodes refer to walk and one to run, giving the indices 0, 0 and 1: an index belongs to the
// graph, not to the node that refers to it.
TEST_F(FactoryTest, SubGraphReferencesShareIndices) {
  im::IGraphDef* walk = parsed.addGraph(im::GraphDefType::Dataflow, nullptr, "walk");
  im::IGraphDef* run = parsed.addGraph(im::GraphDefType::Dataflow, nullptr, "run");
  // The name is put together before addNode runs, giving sub0, sub1 and sub2. The names must
  // differ, because a node that repeats a name is left out of the definition.
  for (im::IGraphDef* graph : {walk, walk, run})
    set<im::IGraphDef*>(*main->addNode("subGraph", "sub" + std::to_string(main->nodes.size()))->properties[0], graph);
  LogCapture log;
  // This node's graph is never set. The definition is still built; the node keeps index -1 and the
  // reason is logged.
  main->addNode("subGraph", "empty");
  auto definition = buildBehaviorDef(parsed);
  ASSERT_NE(definition, nullptr);
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_EQ(nodeOf<SubGraphNode>(definition, i).graph.index, i < 2 ? 0 : 1) << i;
  EXPECT_EQ(nodeOf<SubGraphNode>(definition, 3).graph.index, -1);
  EXPECT_TRUE(logged(log, "Failed to parse property 'graph' on node 'empty':\n\tNo graph is referenced"));
  EXPECT_EQ(definition->getSubGraphDef(SubGraphDefIndex{1}), definition->graphDefs().at(getStringId("run")));
}

TEST_F(FactoryTest, IndexCategoriesStopAtTheSixteenBitLimit) {
  struct Case {
    const DataType* type;
    const char* category;
    const char* message;
  };
  im::IGraphDef* walk = parsed.addGraph(im::GraphDefType::Dataflow, nullptr, "walk");
  for (const Case& each :
       {Case{dataTypeOf<SubGraphDefIndex>, "subGraphDefs", "Too many sub graphs! Next index would exceed limit of 32767"},
        Case{dataTypeOf<AnimClipIndex>, "animClips", "Too many animClips! Next index would exceed limit of 32767"}}) {
    const PropertyParser parser = findPropertyParser(each.type);
    ASSERT_NE(parser, nullptr);
    NodeTypeProperty descriptor("p", each.type, 0);
    im::PrimitivePropertyData data(descriptor, nullptr);
    if (each.type == dataTypeOf<AnimClipIndex>) {
      set(data, std::string());
    } else {
      set<im::IGraphDef*>(data, walk);
    }
    BehaviorDefBuilder builder;
    // A value no parse here should produce by itself: still finding 5 after the empty clip name
    // shows that the parser succeeded without writing.
    std::int16_t member = 5;
    std::string error;
    if (each.type == dataTypeOf<AnimClipIndex>) {
      EXPECT_TRUE(parser(data, &member, builder, error)) << "an empty clip name";
      EXPECT_EQ(member, 5);
      set(data, std::string("walk"));
    }
    // Takes the indices 0 to kMaxPropertyIndex - 1, leaving exactly one. The next new name gets
    // that last index, which also shows that the empty clip name used none.
    for (int i = 0; i < kMaxPropertyIndex; ++i)
      builder.assignIndex(getStringId(each.category), getStringId("name" + std::to_string(i)));
    EXPECT_TRUE(parser(data, &member, builder, error)) << each.category;
    EXPECT_EQ(member, kMaxPropertyIndex);
    EXPECT_TRUE(error.empty());
    EXPECT_TRUE(parser(data, &member, builder, error)) << "the same name keeps its index";
    // For clips the graph stored here is replaced on the next line. Either way the name is new to
    // the builder, so it needs an index beyond the limit.
    set<im::IGraphDef*>(data, parsed.addGraph(im::GraphDefType::Dataflow, nullptr, std::string("g") + each.category));
    if (each.type == dataTypeOf<AnimClipIndex>) set(data, std::string("one more"));
    EXPECT_FALSE(parser(data, &member, builder, error));
    EXPECT_EQ(error, each.message);
  }
  // This missing parser is what makes "held" fail when a poseHolder node is built.
  EXPECT_EQ(findPropertyParser(dataTypeOf<std::shared_ptr<BehaviorPose>>), nullptr);
}

TEST_F(FactoryTest, UnparsablePropertiesAndRepeatedNodesAreSkipped) {
  main->addNode("floatSource", "s");
  main->addNode("floatSource", "s");
  set(*main->addNode("finisher", "f")->properties[0], 2.0f);
  set(*main->addNode("poseHolder", "h")->properties[0], 3.0f);
  // Must come before the build, as the counter may still hold calls from elsewhere.
  finished = 0;
  LogCapture log;
  auto definition = buildBehaviorDef(parsed);
  ASSERT_NE(definition, nullptr);
  ASSERT_EQ(definition->mainGraphDef()->nodes().size(), 3u) << "the second 's' is left out";
  EXPECT_EQ(nodeOf<FinisherNode>(definition, 1).weight, 2.0f);
  // The failure on "held" costs neither the node nor its weight; only the afterPropertiesParsed
  // call is left out.
  EXPECT_EQ(nodeOf<FinisherNode>(definition, 2).weight, 3.0f);
  EXPECT_EQ(finished, 1) << "not for the node whose property failed";
  EXPECT_TRUE(logged(log, "Failed to parse property 'held' on node 'h': parser not found for property type 'pose'."));

  const GraphTypeDef* first = findGraphType("animGraph");
  // Registering a taken name returns the existing type unchanged: the "in" input given here is not
  // added to it.
  EXPECT_EQ(registerGraphType({"animGraph", {{"in", dataTypeOf<float>}}, {}}), first);
  EXPECT_EQ(first->inputs.size(), 0u);
  EXPECT_EQ(findGraphType("noSuchType"), nullptr);
}

}  // namespace
