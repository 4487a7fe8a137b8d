#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "animation/hierarchy.h"
#include "animation/pose.h"
#include "behavior/animation_context.h"
#include "behavior/behavior.h"
#include "behavior/behavior_def.h"
#include "behavior/behavior_library.h"
#include "behavior/behavior_pose.h"
#include "behavior/node_eval_context.h"
#include "behavior/node_type.h"
#include "graph_fixture.h"
#include "behavior/nodes/avatar/app_pose_node.h"
#include "behavior/nodes/avatar/mixer_behavior_nodes.h"
#include "behavior/nodes/avatar/mixer_layer_node.h"
#include "test_resolver.h"
#include "tracked_entities.h"

namespace avatar_nodes_test {

using PosePtr = std::shared_ptr<avatar::behavior::BehaviorPose>;

// A main "dataflow" graph with one pose output, "pose", and the nodes and links given as
// JSON arrays.
inline std::string poseGraph(std::string_view nodes, std::string_view links, std::string_view moreOutputs = "") {
  std::string outputs = R"({"name": "pose", "type": "pose"})";
  if (!moreOutputs.empty()) outputs += ", " + std::string(moreOutputs);
  return R"({"graphs": [{"type": "dataflow", "outputs": [)" + outputs + R"(], "nodes": )" + std::string(nodes) +
         R"(, "links": )" + std::string(links) + "}]}";
}

// Behaviours built from JSON for an entity of a running runtime, on the built-in
// runtime-rig hierarchy, run the way the behaviour component runs its main one; the
// evaluation's animation context is fed the assets by a behaviour of its own, so a
// behaviour under test can be evaluated before its own refresh.
class AvatarNodeTest : public animation_test::TrackedEntitiesTest {
 protected:
  AvatarNodeTest() {
    avatar::behavior::initializeBehaviorLibrary();
    animation::registerAppPoseNodeType();
    animation::registerMixerBehaviorNodeTypes();
  }
  ~AvatarNodeTest() override {
    behavior.reset();
    animation.reset();
    poolSource.reset();
  }

  // Builds the behaviour for the entity (none for null) without raising a refresh; a
  // resolver given is held by the behaviour before its graphs are made.
  bool build(const std::string& json, avatar::Entity* owner,
             const std::shared_ptr<animation::IAssetResolver>& held = nullptr) {
    std::shared_ptr<const avatar::behavior::BehaviorDef> definition = avatar::behavior::buildBehaviorDefFromJson(json);
    if (!definition) return false;
    behavior = avatar::behavior::Behavior::create(definition, [owner, held](avatar::behavior::Behavior& made) {
      made.setOwner(owner);
      made.setAssetResolver(held);
      made.behaviorContext() = avatar::behavior::AnimationBehaviorContext::makeShared(made);
    });
    if (!behavior) return false;
    // The evaluation's pose pools follow the assets from the start, whatever the
    // behaviour under test has been handed.
    poolSource = avatar::behavior::Behavior::create(
        avatar::behavior::buildBehaviorDefFromJson(
            poseGraph(R"([{"type": "getDefaultPose", "name": "rest"}])", R"([["rest:outputPose", ":pose"]])")),
        {});
    animation = avatar::behavior::AnimationEvalContext::makeShared(*poolSource);
    behavior_test::refresh(*poolSource, assets);
    return true;
  }
  // Builds the behaviour and hands it the assets.
  bool start(const std::string& json, avatar::Entity* owner) {
    if (!build(json, owner)) return false;
    refresh();
    return true;
  }
  void refresh() { behavior_test::refresh(*behavior, assets); }

  // One frame: output 0 as a pose, or null; the pass's errors are kept.
  PosePtr step(float deltaTime = 0.1f, bool withAnimation = true) {
    avatar::behavior::NodeEvalContext context(behavior, deltaTime);
    context.setLogErrors(false);
    if (withAnimation) context.setEvalSubContext<avatar::behavior::EvalSubContexts::Animation>(animation.get());
    PosePtr pose;
    lastResult = behavior_test::readOutput(context, 0, &pose);
    errors.clear();
    for (const auto& error : context.errors()) errors.push_back(error.message);
    return pose;
  }
  // Output index as T in a fresh pass; no value when the read gave none.
  template <typename T>
  std::optional<T> read(std::int32_t index) {
    avatar::behavior::NodeEvalContext context(behavior, 0.1f);
    context.setEvalSubContext<avatar::behavior::EvalSubContexts::Animation>(animation.get());
    T value{};
    if (!behavior_test::readOutput(context, index, &value)) return std::nullopt;
    return value;
  }
  // The state of the main graph's first node of the type.
  template <typename State>
  State& stateOf(std::string_view typeName) {
    avatar::behavior::DataflowGraph& graph = *behavior->mainGraph();
    for (const auto& node : graph.definition()->nodes()) {
      auto* stateful = dynamic_cast<avatar::behavior::NodeInstanceStateful*>(node.get());
      if (stateful != nullptr && node->nodeType() != nullptr && node->nodeType()->name == typeName)
        return *reinterpret_cast<State*>(graph.stateMemory().data() + stateful->stateOffsetValue);
    }
    ADD_FAILURE() << "no node of type " << typeName;
    static State none;
    return none;
  }
  animation::MixerLayerState& mixerState(std::string_view typeName) {
    return stateOf<animation::MixerLayerState>(typeName);
  }

  std::shared_ptr<animation::Hierarchy> rig = animation::getRtRigHierarchy();
  std::shared_ptr<animation_test::FaceAssets> assets = std::make_shared<animation_test::FaceAssets>(rig);
  std::shared_ptr<avatar::behavior::Behavior> behavior;
  std::shared_ptr<avatar::behavior::Behavior> poolSource;
  std::shared_ptr<avatar::behavior::AnimationEvalContext> animation;
  bool lastResult = false;
  std::vector<std::string> errors;
};

}  // namespace avatar_nodes_test
