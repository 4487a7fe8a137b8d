#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "animation/clip_builder.h"
#include "animation/pose.h"
#include "behavior/animation_context.h"
#include "behavior/behavior.h"
#include "behavior/behavior_def.h"
#include "behavior/behavior_pose.h"
#include "behavior/node_eval_context.h"
#include "graph_fixture.h"
#include "log_capture.h"
#include "core/events/dynamic_store.h"
#include "core/events/event_registry.h"
#include "core/events/event_system.h"
#include "test_nodes.h"
#include "test_resolver.h"
#include "test_rigs.h"

namespace nodes_test {

using PosePtr = std::shared_ptr<avatar::behavior::BehaviorPose>;

// A main graph of the "animGraph" type with the nodes and links given as JSON arrays,
// plus further graphs (each a JSON object, comma-separated).
inline std::string behaviourJson(std::string_view nodes, std::string_view links, std::string_view moreGraphs = "") {
  std::string json = R"({"graphs": [{"type": "animGraph", "nodes": )" + std::string(nodes) +
                     R"(, "links": )" + std::string(links) + "}";
  if (!moreGraphs.empty()) json += ", " + std::string(moreGraphs);
  return json + "]}";
}

// A main "dataflow" graph with the outputs (JSON objects, comma-separated), nodes and links.
inline std::string graphJson(std::string_view outputs, std::string_view nodes, std::string_view links) {
  return R"({"graphs": [{"type": "dataflow", "outputs": [)" + std::string(outputs) + R"(], "nodes": )" +
         std::string(nodes) + R"(, "links": )" + std::string(links) + "}]}";
}

// Behaviours built from JSON and run the way the behaviour component runs its main
// one: with the animation contexts over a resolver of the small test rig.
class NodeFixture : public ::testing::Test {
 protected:
  NodeFixture() {
    events::initializeEventSystem();
    behavior_test::registerTestTypes();
  }
  ~NodeFixture() override {
    behavior.reset();
    animation.reset();
    events::shutdownEventSystem();
  }

  // Builds and starts the behaviour; false when the JSON does not build.
  bool start(const std::string& json) { return start(avatar::behavior::buildBehaviorDefFromJson(json)); }
  bool start(std::shared_ptr<const avatar::behavior::BehaviorDef> definition) {
    if (!definition) return false;
    behavior = avatar::behavior::Behavior::create(definition, [](avatar::behavior::Behavior& made) {
      made.behaviorContext() = avatar::behavior::AnimationBehaviorContext::makeShared(made);
    });
    if (!behavior) return false;
    animation = avatar::behavior::AnimationEvalContext::makeShared(*behavior);
    behavior_test::refresh(*behavior, resolver);
    return true;
  }
  // One frame: the main graph's output 0 as a pose, or null when none came.
  PosePtr step(float deltaTime, bool withAnimation = true) {
    avatar::behavior::NodeEvalContext context(behavior, deltaTime);
    if (withAnimation)
      context.setEvalSubContext<avatar::behavior::EvalSubContexts::Animation>(animation.get());
    PosePtr pose;
    lastResult = behavior_test::readOutput(context, 0, &pose);
    return pose;
  }
  // Graph output index as T in a fresh pass; no value when the read gave none.
  template <typename T>
  std::optional<T> read(std::int32_t index = 0, events::DynamicStore* store = nullptr) {
    avatar::behavior::NodeEvalContext context(behavior, readDelta);
    context.setEvalSubContext<avatar::behavior::EvalSubContexts::Animation>(animation.get());
    context.dynamicStore = store;
    T value{};
    if (!behavior_test::readOutput(context, index, &value)) return std::nullopt;
    return value;
  }
  // A clip over the rig of frames whose root sits at x = frame index.
  std::shared_ptr<animation::Clip> addClip(const std::string& name, int frames, bool looping = false,
                                           float frameTime = 0.1f) {
    animation::ClipBuilder builder(name, resolver->hierarchy, false, looping, frameTime);
    animation::Pose pose(resolver->hierarchy);
    for (int i = 0; i < frames; ++i) {
      pose.copyFrom(*resolver->hierarchy->defaultPose);
      pose.jointTransforms[0].translation.x = static_cast<float>(i);
      builder.addFrame(pose);
    }
    std::shared_ptr<animation::Clip> clip = builder.build();
    resolver->clips[name] = clip;
    return clip;
  }
  static std::uint64_t registerEvent(std::string_view name) {
    events::EventRegistry* registry = events::getEventRegistry();
    const std::uint64_t id = registry->getEventId(name);
    registry->registerEvent(id, events::kVoidPayload);
    return id;
  }
  static int count(const PosePtr& pose, std::uint64_t eventId) {
    int found = 0;
    if (pose)
      for (const avatar::behavior::BehaviorEvent& event : pose->events) found += event.eventId == eventId ? 1 : 0;
    return found;
  }
  static float rootX(const PosePtr& pose) {
    return pose && pose->pose->setMask.jointMask[0] != 0 ? pose->pose->jointTransforms[0].translation.x : -1.0f;
  }

  std::shared_ptr<behavior_test::TestResolver> resolver =
      std::make_shared<behavior_test::TestResolver>(animation_test::smallRig());
  std::shared_ptr<avatar::behavior::Behavior> behavior;
  std::shared_ptr<avatar::behavior::AnimationEvalContext> animation;
  bool lastResult = false;
  float readDelta = 0.1f;  // of read()
};

}  // namespace nodes_test
