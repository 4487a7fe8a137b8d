// Reading a behaviour file: the reader's whole road (parse, validation, intermediate
// model, build) beside RapidJSON's plain parse of the same text, the parse with the
// validation alone, and the schema compile on its own. Then an entity's behaviour update
// beside a plain pass over its graph.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "../tests/support/initialize_info.h"
#include "behavior/animation_context.h"
#include "behavior/behavior_def.h"
#include "behavior/behavior_pose.h"
#include "behavior/json/compiled_json_schema.h"
#include "core/json_document.h"
#include "behavior/json/json_schema.h"
#include "graph_fixture.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "kyxAvatar2/kyxAvatar2_System.h"
#include "logger/logger.h"
#include "assets/animation_items.h"
#include "behavior/system/behavior_component.h"
#include "entities/entity.h"
#include "test_nodes.h"
#include "test_resolver.h"
#include "test_rigs.h"

namespace {

constexpr int kNodes = 300;

// A main graph of 300 nodes: 150 sources, each pair summed, every sum feeding nothing.
std::string generatedBehavior() {
  std::string nodes;
  std::string links;
  for (int i = 0; i < kNodes / 2; ++i) {
    if (i > 0) {
      nodes += ", ";
      links += ", ";
    }
    const std::string id = std::to_string(i);
    nodes += R"({"type": "floatSource", "name": "s)" + id + R"(", "value": )" + std::to_string(i * 0.5) + "}, ";
    nodes += R"({"type": "floatSum", "name": "m)" + id + R"(", "inputsSize": 1})";
    links += R"(["s)" + id + R"(:output", "m)" + id + R"(:inputs[0]"])";
  }
  return R"({"graphs": [{"type": "dataflow", "nodes": [)" + nodes + R"(], "links": [)" + links + "]}]}";
}

const std::string& text() {
  static const std::string generated = [] {
    logger::setThresholdIfStarted(logger::Level::Fatal);
    behavior_test::registerTestTypes();
    return generatedBehavior();
  }();
  return generated;
}

void BM_ReadValidateBuildBehavior(benchmark::State& state) {
  const std::string& json = text();
  avatar::behavior::getCompiledBehaviorSchema();  // compiled once, as the runtime does
  for (auto _ : state) {
    auto definition = avatar::behavior::buildBehaviorDefFromJson(json);
    if (definition == nullptr) state.SkipWithError("the generated behaviour does not build");
    benchmark::DoNotOptimize(definition);
  }
}
BENCHMARK(BM_ReadValidateBuildBehavior);

void BM_PlainRapidJsonParse(benchmark::State& state) {
  const std::string& json = text();
  for (auto _ : state) {
    avatar::behavior::JsonDocument document;
    document.Parse(json.data(), json.size());
    benchmark::DoNotOptimize(document.IsObject());
  }
}
BENCHMARK(BM_PlainRapidJsonParse);

// The one-pass parse and schema validation on its own: the floor under the whole road.
void BM_ParseAndValidateBehavior(benchmark::State& state) {
  const std::string& json = text();
  const avatar::behavior::CompiledJsonSchema& schema = avatar::behavior::getCompiledBehaviorSchema();
  for (auto _ : state) {
    std::string storage;
    avatar::behavior::JsonDocument document;
    if (!avatar::behavior::parseValidJson(schema, json, document, storage)) state.SkipWithError("the behaviour is not valid");
    benchmark::DoNotOptimize(document.IsObject());
  }
}
BENCHMARK(BM_ParseAndValidateBehavior);

void BM_BehaviorSchemaCompile(benchmark::State& state) {
  text();
  for (auto _ : state) {
    avatar::behavior::releaseBehaviorSchema();
    benchmark::DoNotOptimize(&avatar::behavior::getBehaviorSchema());
    benchmark::DoNotOptimize(&avatar::behavior::getCompiledBehaviorSchema());
  }
}
BENCHMARK(BM_BehaviorSchemaCompile);

}  // namespace

namespace {

constexpr int kSources = 24;

// 50 nodes: a tree of 47 float nodes (24 sources of 0.01 summed pairwise) gives the
// alpha with which "blendPoseNode" mixes two "poseSource" poses into output "pose".
std::shared_ptr<asset::BehaviorItem> blendedTreeItem() {
  behavior_test::GraphBuild graph;
  graph.builder->addGraphOutput("pose", avatar::behavior::dataTypeOf<std::shared_ptr<avatar::behavior::BehaviorPose>>);
  std::vector<std::string> level;
  for (int i = 0; i < kSources; ++i) {
    const std::string name = "s" + std::to_string(i);
    graph.node<behavior_test::FloatSourceNode>("floatSource", name).value = 0.01f;
    level.push_back(name + ":output");
  }
  for (int sums = 0; level.size() > 1;) {
    std::vector<std::string> next;
    for (std::size_t i = 0; i < level.size(); i += 2) {
      const std::string name = "m" + std::to_string(sums++);
      auto& sum = graph.node<behavior_test::FloatSumNode>("floatSum", name);
      const bool pair = i + 1 < level.size();
      graph.resizeInputs(sum, pair ? 2 : 1);
      graph.link(level[i], name + ":inputs[0]");
      if (pair) graph.link(level[i + 1], name + ":inputs[1]");
      next.push_back(name + ":output");
    }
    level = std::move(next);
  }
  graph.node<behavior_test::PoseSourceNode>("poseSource", "a").rootX = 1.0f;
  graph.node<behavior_test::PoseSourceNode>("poseSource", "b").rootX = 3.0f;
  graph.node("blendPoseNode", "mix");
  graph.link("a", "mix:input0");
  graph.link("b", "mix:input1");
  graph.link(level.front(), "mix:inputAlpha");
  graph.link("mix", ":pose");
  return std::make_shared<asset::BehaviorItem>(graph.definition(), 9001, "kyxAvatar2/default_root");
}

// A running system with one behaviour entity of the item over the test rig.
struct BehaviourEntity {
  BehaviourEntity() {
    text();
    // Quiet: without an archive beside the benchmark the start-up reports the missing one.
    kyxAvatar2InitializeInfo info = test_support::initializeInfo(7);
    info.flags = kyxAvatar2InitializeFlags_BehaviorSystem;
    started = kyxAvatar2_Initialize(&info) == kyxAvatar2Result_Success;
    kyxAvatar2EntityCreateInfo create{};
    create.features = kyxAvatar2EntityFeature_Animation | kyxAvatar2EntityFeatures_BehaviorSystem;
    kyxAvatar2EntityId id = 0;
    avatar::Entity* entity = started && kyxAvatar2Entity_Create(&create, &id) == kyxAvatar2Result_Success
                                 ? avatar::Entity::find(id)
                                 : nullptr;
    component = entity != nullptr ? entity->getComponent<avatar::behavior::system::BehaviorComponent>() : nullptr;
    if (component == nullptr) return;
    component->addBehavior(blendedTreeItem());
    component->setAnimationContext(resolver);
    component->setMainBehavior("kyxAvatar2/default_root");
  }
  ~BehaviourEntity() {
    if (started) kyxAvatar2_Shutdown();
  }
  bool ready() const { return component != nullptr && component->isOutputReady(); }

  std::shared_ptr<behavior_test::TestResolver> resolver =
      std::make_shared<behavior_test::TestResolver>(animation_test::smallRig());
  bool started = false;
  avatar::behavior::system::BehaviorComponent* component = nullptr;
};

void BM_EntityBehaviourUpdate(benchmark::State& state) {
  BehaviourEntity scene;
  if (!scene.ready()) state.SkipWithError("the behaviour entity is not ready");
  for (auto _ : state) {
    if (!scene.ready()) break;
    scene.component->update(0.016f);
    benchmark::DoNotOptimize(scene.component->outputPose(0));
  }
}
BENCHMARK(BM_EntityBehaviourUpdate);

// The same main behaviour's graph evaluated straight, as the component's pass does.
void BM_DirectBehaviourGraphPass(benchmark::State& state) {
  BehaviourEntity scene;
  if (!scene.ready()) state.SkipWithError("the behaviour entity is not ready");
  const auto animation = scene.ready() ? avatar::behavior::AnimationEvalContext::makeShared(
                                             *scene.component->linker().mainBehavior())
                                       : nullptr;
  for (auto _ : state) {
    if (animation == nullptr) break;
    avatar::behavior::NodeEvalContext context(scene.component->linker().mainBehavior(), 0.016f);
    context.setEvalSubContext<avatar::behavior::EvalSubContexts::Animation>(animation.get());
    std::shared_ptr<avatar::behavior::BehaviorPose> pose;
    behavior_test::readOutput(context, 0, &pose);
    benchmark::DoNotOptimize(pose);
  }
}
BENCHMARK(BM_DirectBehaviourGraphPass);

}  // namespace
