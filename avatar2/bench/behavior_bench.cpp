// One evaluation pass of behaviour graphs, each beside a plain reference that makes the
// same calls without the evaluation context.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "anchor_timing.h"
#include "animation/hierarchy.h"
#include "animation/pose.h"
#include "behavior/animation_context.h"
#include "behavior/behavior.h"
#include "behavior/dataflow_graph.h"
#include "behavior/node_type_registry.h"
#include "graph_fixture.h"
#include "logger/logger.h"
#include "core/math/quaternion.h"
#include "core/events/event_system.h"
#include "test_resolver.h"

namespace {

using namespace avatar::behavior;
using namespace behavior_test;

constexpr int kChain = 50;
constexpr int kJoints = 100;
constexpr int kBlends = 10;

// A tree of 50 float nodes: node i adds up nodes 2i + 1 and 2i + 2; the last 25 are
// sources. Node 0 feeds the graph output.
struct FloatChain {
  FloatChain() {
    registerTestTypes();
    GraphBuild graph;
    graph.builder->addGraphOutput("out", dataTypeOf<float>);
    const auto name = [](int i) { return "n" + std::to_string(i); };
    for (int i = 0; i < kChain; ++i) {
      if (2 * i + 1 < kChain) {
        auto& sum = graph.node<FloatSumNode>("floatSum", name(i));
        graph.resizeInputs(sum, 2 * i + 2 < kChain ? 2 : 1);
        nodes.push_back(&sum);
      } else {
        nodes.push_back(&graph.node<FloatSourceNode>("floatSource", name(i)));
      }
    }
    for (int i = 0; 2 * i + 1 < kChain; ++i) {
      for (int child = 2 * i + 1; child <= 2 * i + 2 && child < kChain; ++child) {
        const bool isSum = 2 * child + 1 < kChain;
        graph.link(name(child) + (isSum ? ":output" : ""), name(i) + ":inputs[" + std::to_string(child - 2 * i - 1) + "]");
      }
    }
    graph.link("n0:output", ":out");
    behavior = graph.behavior();
    sourceType = findNodeType("floatSource");
  }
  std::shared_ptr<Behavior> behavior;
  std::vector<NodeInstance*> nodes;
  const NodeType* sourceType = nullptr;
};

// The same walk made directly: each sum asks its input's node, the source gives its value.
// Its start is aligned to a cache line, so that its speed does not move with where the
// linker happens to place it (about 10 % between builds of unrelated code otherwise).
[[gnu::aligned(64)]] float evaluateDirect(NodeInstance& node, const NodeType* sourceType) {
  if (node.nodeType() == sourceType) {
    auto& source = static_cast<FloatSourceNode&>(node);
    ++source.evaluations;
    return source.value;
  }
  auto& sum = static_cast<FloatSumNode&>(node);
  ++sum.evaluations;
  float total = 0.0f;
  for (const NodeInputLink& input : sum.inputs)
    if (input.isLinked()) total += evaluateDirect(*input.sourceNode, sourceType);
  return total;
}

// One pass: a context made for it, the graph output read, the context destroyed.
void floatGraphPass(const FloatChain& chain) {
  NodeEvalContext context(chain.behavior, 0.016f);
  float value = 0.0f;
  readOutput(context, 0, &value);
  benchmark::DoNotOptimize(value);
}

void BM_FloatGraphPass(benchmark::State& state) {
  FloatChain chain;
  for (auto _ : state) floatGraphPass(chain);
}
BENCHMARK(BM_FloatGraphPass);

void BM_FloatGraphPlainCalls(benchmark::State& state) {
  FloatChain chain;
  NodeInstance& last = *chain.nodes.front();
  for (auto _ : state) benchmark::DoNotOptimize(evaluateDirect(last, chain.sourceType));
}
BENCHMARK(BM_FloatGraphPlainCalls);

// The pass against the plain calls in the same iterations; target: ratio at most 3.0.
void BM_FloatGraphPassAgainstPlainCalls(benchmark::State& state) {
  FloatChain chain;
  NodeInstance& last = *chain.nodes.front();
  avatar_bench::timeAgainstAnchor(
      state, [&] { floatGraphPass(chain); },
      [&] { benchmark::DoNotOptimize(evaluateDirect(last, chain.sourceType)); }, 16);
}
BENCHMARK(BM_FloatGraphPassAgainstPlainCalls);

std::shared_ptr<animation::Hierarchy> bigRig() {
  std::vector<std::string> joints;
  std::vector<std::int32_t> parents;
  std::vector<math::Transform> rest;
  for (int j = 0; j < kJoints; ++j) {
    joints.push_back("joint" + std::to_string(j));
    parents.push_back(j == 0 ? -1 : (j - 1) / 2);
    math::Transform t;
    const float angle = 0.01f * static_cast<float>(j);
    t.rotation = math::quat(0.0f, std::sin(angle), 0.0f, std::cos(angle));
    t.translation = glm::vec4(0.1f, 0.0f, 0.0f, 1.0f);
    rest.push_back(t);
  }
  return animation::Hierarchy::create("big", 1, joints, {}, parents, rest, animation::PoseSpace::Local);
}

// "posePreset": a pooled pose of the evaluation, filled from the node's preset pose as
// a clip sampler fills a whole pose.
struct PosePresetNode : NodeInstance {
  NodeOutputLink output;
  std::shared_ptr<BehaviorPose> preset;
};

void registerPosePreset() {
  static const NodeType* registered = [] {
    NodeTypeMembers members;
    members.name = "posePreset";
    members.outputs.emplace_back("output", dataTypeOf<std::shared_ptr<BehaviorPose>>,
                                 KYX_NODE_MEMBER_OFFSET(PosePresetNode, output));
    NodeType type;
    type = std::move(members);
    type.instanceSize = sizeof(PosePresetNode);
    type.instanceAlignment = alignof(PosePresetNode);
    type.create = []() -> NodeInstance* { return new PosePresetNode(); };
    type.destroy = [](NodeInstance* node) { delete node; };
    type.evaluate = [](NodeEvalContext* context, NodeInstance* instance) {
      auto& node = static_cast<PosePresetNode&>(*instance);
      std::shared_ptr<BehaviorPose> pose =
          context->evalSubContext<EvalSubContexts::Animation>()->allocBehaviorPose(false);
      pose->copyFrom(*node.preset);
      return context->setOutputValue(node.output, pose);
    };
    return registerNodeType(type, typeid(PosePresetNode));
  }();
  (void)registered;
}

std::shared_ptr<BehaviorPose> fullPose(const std::shared_ptr<animation::Hierarchy>& rig, float angle) {
  auto pose = std::make_shared<BehaviorPose>();
  pose->pose = std::make_shared<animation::Pose>(rig);
  pose->pose->copyFrom(*rig->defaultPose);
  for (math::Transform& t : pose->pose->jointTransforms)
    t.rotation = math::quat(std::sin(angle), 0.0f, 0.0f, std::cos(angle));
  std::fill(pose->pose->setMask.jointMask.begin(), pose->pose->setMask.jointMask.end(), 1);
  return pose;
}

// Ten blend nodes in a chain, each blending the one before with a fresh preset pose.
struct BlendChain {
  BlendChain() {
    registerTestTypes();
    registerPosePreset();
    events::initializeEventSystem();
    rig = bigRig();
    GraphBuild graph;
    graph.builder->addGraphOutput("pose", dataTypeOf<std::shared_ptr<BehaviorPose>>);
    for (int i = 0; i <= kBlends; ++i) {
      auto& preset = graph.node<PosePresetNode>("posePreset", "p" + std::to_string(i));
      preset.preset = fullPose(rig, 0.1f * static_cast<float>(i));
      presets.push_back(preset.preset);
    }
    for (int i = 1; i <= kBlends; ++i) {
      const std::string name = "b" + std::to_string(i);
      graph.node("poseBlend", name);
      graph.link(i == 1 ? "p0" : "b" + std::to_string(i - 1), name + ":input0");
      graph.link("p" + std::to_string(i), name + ":input1");
    }
    graph.link("b" + std::to_string(kBlends), ":pose");
    behavior = graph.behavior();
    animation = AnimationEvalContext::makeShared(*behavior);
    refresh(*behavior, std::make_shared<TestResolver>(rig));
  }
  ~BlendChain() {
    animation.reset();
    behavior.reset();
    events::shutdownEventSystem();
  }
  std::shared_ptr<animation::Hierarchy> rig;
  std::vector<std::shared_ptr<BehaviorPose>> presets;
  std::shared_ptr<Behavior> behavior;
  std::shared_ptr<AnimationEvalContext> animation;
};

void poseBlendGraphPass(const BlendChain& chain) {
  NodeEvalContext context(chain.behavior, 0.016f);
  context.setEvalSubContext<EvalSubContexts::Animation>(chain.animation.get());
  std::shared_ptr<BehaviorPose> pose;
  readOutput(context, 0, &pose);
  benchmark::DoNotOptimize(pose.get());
}

// The graph's work as plain calls: each preset copied into a pooled pose of the
// evaluation, as the preset nodes do, and the copies blended in the same order.
void poseBlendDirectCalls(const BlendChain& chain) {
  const auto pooledCopy = [&](int preset) {
    std::shared_ptr<BehaviorPose> pose = chain.animation->allocBehaviorPose(false);
    pose->copyFrom(*chain.presets[static_cast<std::size_t>(preset)]);
    return pose;
  };
  std::shared_ptr<BehaviorPose> base = pooledCopy(0);
  for (int i = 1; i <= kBlends; ++i) base->blend(*pooledCopy(i), 0.5f);
  benchmark::DoNotOptimize(base->pose.get());
}

void BM_PoseBlendGraphPass(benchmark::State& state) {
  BlendChain chain;
  for (auto _ : state) poseBlendGraphPass(chain);
}
BENCHMARK(BM_PoseBlendGraphPass);

void BM_PoseBlendDirectCalls(benchmark::State& state) {
  BlendChain chain;
  for (auto _ : state) poseBlendDirectCalls(chain);
}
BENCHMARK(BM_PoseBlendDirectCalls);

// The graph against the plain calls in the same iterations; target: ratio at most 1.2.
void BM_PoseBlendGraphAgainstDirectCalls(benchmark::State& state) {
  BlendChain chain;
  avatar_bench::timeAgainstAnchor(state, [&] { poseBlendGraphPass(chain); }, [&] { poseBlendDirectCalls(chain); });
}
BENCHMARK(BM_PoseBlendGraphAgainstDirectCalls);

}  // namespace

namespace {

// The fixed cost of a pass: the context made and destroyed around one graph.
void BM_EmptyPassContext(benchmark::State& state) {
  FloatChain chain;
  for (auto _ : state) {
    NodeEvalContext context(chain.behavior, 0.016f);
    benchmark::DoNotOptimize(&context);
  }
}
BENCHMARK(BM_EmptyPassContext);

// The context's own fixed work as plain calls: the behaviour and its main graph held for
// the pass, and every link value of the graph looked at once on the way out.
void emptyPassPlainCalls(const FloatChain& chain) {
  std::shared_ptr<Behavior> behavior = chain.behavior;
  std::shared_ptr<DataflowGraph> graph = behavior->mainGraph();
  for (LinkValue& slot : graph->linkValues())
    if (slot.hasValue()) slot.reset();
  benchmark::DoNotOptimize(graph.get());
}

// The empty pass against its plain calls in the same iterations (target: ratio at
// most 9.5, the margin the 80 ns budget had over a quiet machine's 33 ns).
void BM_EmptyPassContextAgainstPlainCalls(benchmark::State& state) {
  FloatChain chain;
  avatar_bench::timeAgainstAnchor(
      state,
      [&] {
        NodeEvalContext context(chain.behavior, 0.016f);
        benchmark::DoNotOptimize(&context);
      },
      [&] { emptyPassPlainCalls(chain); }, 16);
}
BENCHMARK(BM_EmptyPassContextAgainstPlainCalls);

}  // namespace
