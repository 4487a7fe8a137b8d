#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../../support/minimal_behavior.h"
#include "behavior/behavior_def_builder.h"
#include "behavior_fixture.h"
#include "graph_fixture.h"
#include "log_capture.h"

namespace {

using namespace avatar::behavior;

// A graph builder that asks for other graphs while it builds, and counts its builds.
class ReferringBuilder : public IDataflowGraphDefBuilder {
 public:
  ReferringBuilder(std::string name, std::vector<std::string> uses) : name_(getStringId(name)), uses_(std::move(uses)) {}

  StringTable::Id name() const override { return name_; }
  bool isMain() const override { return name_ == getStringId("main"); }
  int graphKind() const override { return 2; }
  void addGraphInput(std::string_view, const DataType*, std::string_view) override {}
  void addGraphOutput(std::string_view, const DataType*) override {}
  std::span<const GraphInput> graphInputs() const override { return {}; }
  std::span<const GraphOutput> graphOutputs() const override { return {}; }
  // The counter rises before the other graphs are asked for, so failed attempts count too. A null
  // from a used graph makes this one null as well, which is how a missing or circular reference
  // travels up to the whole build.
  std::shared_ptr<DataflowGraphDef> build(BehaviorDefBuilder& behavior) override {
    ++builds;
    for (const std::string& used : uses_)
      if (!behavior.buildGraphDef(getStringId(used))) return nullptr;
    return std::make_shared<DataflowGraphDef>(nullptr, std::vector<std::shared_ptr<NodeInstance>>{},
                                              std::vector<StringTable::Id>{}, std::vector<GraphInput>{},
                                              std::vector<GraphOutput>{});
  }

  int builds = 0;

 private:
  StringTable::Id name_;
  std::vector<std::string> uses_;
};

class BehaviorDefTest : public behavior_test::BehaviorTest {
 protected:
  static std::shared_ptr<ReferringBuilder> graph(std::string name, std::vector<std::string> uses = {}) {
    return std::make_shared<ReferringBuilder>(std::move(name), std::move(uses));
  }
};

TEST_F(BehaviorDefTest, GraphsAreAddedOncePerNameAndOneMain) {
  BehaviorDefBuilder builder;
  LogCapture log;
  EXPECT_FALSE(builder.addGraph(nullptr));
  auto main = graph("main");
  EXPECT_TRUE(builder.addGraph(main));
  // This graph repeats both the name and the main role; the message expected next is the one about
  // main graphs.
  EXPECT_FALSE(builder.addGraph(graph("main")));
  EXPECT_TRUE(logged(log, "Multiple main graphs not allowed in behavior."));
  auto walk = graph("walk");
  EXPECT_TRUE(builder.addGraph(walk));
  EXPECT_FALSE(builder.addGraph(graph("walk")));
  EXPECT_TRUE(logged(log, "Multiple graphs with name 'walk' in behavior."));
  // The refused duplicates did not replace anything: the lookups still give the builders added
  // first.
  EXPECT_EQ(builder.findGraph(getStringId("main")), main);
  EXPECT_EQ(builder.findGraph(getStringId("walk")), walk);
  EXPECT_EQ(builder.findGraph(getStringId("run")), nullptr);
}

TEST_F(BehaviorDefTest, IndicesAreNumberedPerCategoryInOrderOfFirstUse) {
  BehaviorDefBuilder builder;
  const StringTable::Id clips = getStringId("animClips");
  const StringTable::Id graphs = getStringId("subGraphDefs");
  EXPECT_EQ(builder.assignIndex(clips, getStringId("walk")), 0);
  EXPECT_EQ(builder.assignIndex(clips, getStringId("run")), 1);
  // A repeated name gets its earlier index back and uses up no new one.
  EXPECT_EQ(builder.assignIndex(clips, getStringId("walk")), 0);
  // Another category starts again at 0. The graph itself is added afterwards, so the index is tied
  // to the name and resolved when it is looked up.
  EXPECT_EQ(builder.assignIndex(graphs, getStringId("legs")), 0);
  auto legs = graph("legs");
  builder.addGraph(legs);
  builder.addGraph(graph("main"));
  EXPECT_EQ(builder.findSubGraphBuilder(SubGraphDefIndex{0}), legs);
  // The sub-graph table has one entry, so both -1 and 1 lie outside it and give null.
  EXPECT_EQ(builder.findSubGraphBuilder(SubGraphDefIndex{-1}), nullptr);
  EXPECT_EQ(builder.findSubGraphBuilder(SubGraphDefIndex{1}), nullptr);
  builder.metadata()[getStringId("author")] = std::string("me");

  auto definition = builder.build();
  ASSERT_TRUE(definition);
  EXPECT_EQ(definition->mainGraphName(), getStringId("main"));
  const auto clipNames = definition->indexTable(clips);
  ASSERT_EQ(clipNames.size(), 2u);
  EXPECT_EQ(clipNames[0], getStringId("walk"));
  EXPECT_EQ(clipNames[1], getStringId("run"));
  EXPECT_TRUE(definition->indexTable(getStringId("unused")).empty());
  // Index and name lead to the same built object, not to two copies.
  EXPECT_EQ(definition->getSubGraphDef(SubGraphDefIndex{0}), definition->graphDefs().at(getStringId("legs")));
  EXPECT_EQ(definition->getSubGraphDef(SubGraphDefIndex{-1}), nullptr);
  EXPECT_EQ(definition->getSubGraphDef(SubGraphDefIndex{1}), nullptr);
  EXPECT_EQ(std::any_cast<std::string>(definition->metadata().at(getStringId("author"))), "me");
}

TEST_F(BehaviorDefTest, ABuildWithoutMainGraphFailsAndLeavesTheBuilderAsItWas) {
  BehaviorDefBuilder builder;
  builder.addGraph(graph("walk"));
  LogCapture log;
  EXPECT_EQ(builder.build(), nullptr);
  EXPECT_TRUE(logged(log, "Behavior does not have a main graph defined."));
  // The failed build did not use up the registered graphs: adding the main graph to the same
  // builder is enough.
  builder.addGraph(graph("main"));
  EXPECT_NE(builder.build(), nullptr);
}

TEST_F(BehaviorDefTest, CircularReferencesAreRefusedWithTheirChain) {
  BehaviorDefBuilder builder;
  builder.addGraph(graph("main", {"inner"}));
  builder.addGraph(graph("inner", {"main"}));
  LogCapture log;
  // Main asks for inner, and inner asks for main while main is still being built. That second
  // request is refused with the chain so far, so inner returns null and is reported as failed too.
  EXPECT_EQ(builder.build(), nullptr);
  EXPECT_TRUE(logged(log, "Failed to build graph definition 'main', circular dependency detected:\n\t > main > inner"));
  EXPECT_TRUE(logged(log, "Failed to build graph definition 'inner'"));
}

TEST_F(BehaviorDefTest, MissingSubGraphsFailTheBuild) {
  BehaviorDefBuilder builder;
  builder.addGraph(graph("main"));
  // No graph refers to ghost; having an index in the sub-graph table is enough to make the build
  // require it.
  builder.assignIndex(getStringId("subGraphDefs"), getStringId("ghost"));
  LogCapture log;
  EXPECT_EQ(builder.build(), nullptr);
  EXPECT_TRUE(logged(log, "Failed to build graph definition 'ghost', graph not found."));
}

TEST_F(BehaviorDefTest, EachGraphIsBuiltOnce) {
  BehaviorDefBuilder builder;
  // Shared is wanted three times, twice by main and once through the index table, yet the count
  // expected below is 1.
  auto main = graph("main", {"shared", "shared"});
  auto shared = graph("shared");
  builder.addGraph(main);
  builder.addGraph(shared);
  builder.assignIndex(getStringId("subGraphDefs"), getStringId("shared"));
  auto definition = builder.build();
  ASSERT_TRUE(definition);
  EXPECT_EQ(shared->builds, 1);
  // The main graph is kept apart from the named ones, so shared is the single entry.
  EXPECT_EQ(definition->graphDefs().size(), 1u);
  EXPECT_FALSE(definition->graphDefs().contains(getStringId("main")));
  // A second build makes everything again.
  ASSERT_TRUE(builder.build());
  EXPECT_EQ(shared->builds, 2);
}

TEST_F(BehaviorDefTest, AJsonBehaviourWithAnEmptyMainGraphBuilds) {
  auto definition = buildBehaviorDefFromJson(test_support::kMinimalBehavior);
  ASSERT_TRUE(definition);
  ASSERT_TRUE(definition->mainGraphDef());
  EXPECT_TRUE(definition->mainGraphDef()->nodes().empty());
  // An unknown input name gives -1, not an error.
  EXPECT_EQ(definition->findInputIndex("x"), -1);
  // Valid JSON that is not an object and text that does not parse are both answered with null.
  EXPECT_EQ(buildBehaviorDefFromJson("[1]"), nullptr);
  EXPECT_EQ(buildBehaviorDefFromJson("{"), nullptr);
  EXPECT_EQ(buildBehaviorDefFromJson("{}"), nullptr) << "no graphs";
  EXPECT_EQ(buildBehaviorDefFromJson(R"({"graphs": []})"), nullptr) << "no main graph";
}

}  // namespace
