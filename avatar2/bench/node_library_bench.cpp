// One frame of a behaviour built from JSON, a two-state machine whose current state
// layers two sampled clips half and half, and a mask, beside a loop that makes the same
// sampling and blending calls straight on the animation core.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "animation/clip_builder.h"
#include "animation/hierarchy.h"
#include "chain_hierarchy.h"
#include "animation/pose.h"
#include "animation/pose_operations.h"
#include "behavior/animation_context.h"
#include "behavior/behavior_def.h"
#include "behavior/behavior_library.h"
#include "behavior/node_eval_context.h"
#include "logger/logger.h"
#include "core/events/event_system.h"
#include "test_resolver.h"

namespace {

using namespace avatar::behavior;

// Produces the same kind of pose twice over, once by evaluating a behaviour graph and once by
// calling the animation core directly, so the two timings can be set side by side. Each benchmark
// builds its own Scene, which supplies the hierarchy, the two clips and the behaviour that is made
// from JSON. BM_BehaviourFrame pulls a pose through the graph's output link, while
// BM_HandWrittenFrame takes just the clips and the hierarchy from the Scene. The joint count, the
// frame time, the half weight and the choice of masked joints have to agree between the two for
// the comparison to hold.
constexpr int kJoints = 100;
constexpr int kFrames = 30;
constexpr float kFrameTime = 1.0f / 60.0f;

std::shared_ptr<animation::Hierarchy> chain() { return bench_rigs::chainHierarchy(kJoints, {"f0", "f1"}); }

// Every joint turns about z by a share of the frame, at the speed given.
std::shared_ptr<animation::Clip> clip(const std::shared_ptr<const animation::Hierarchy>& hierarchy, const char* name,
                                      float speed) {
  animation::ClipBuilder builder(name, hierarchy, false, true, 1.0f / 30.0f);
  animation::Pose pose(hierarchy);
  for (int frame = 0; frame < kFrames; ++frame) {
    // Starts each frame from the default pose, so translations and scales stay at their defaults
    // and only the rotations differ between frames.
    pose.copyFrom(*hierarchy->defaultPose);
    for (int j = 0; j < kJoints; ++j) {
      // This is half the turn, as a quaternion holds the cosine and sine of the half angle: speed
      // 1, frame 10 and joint 3 give 0.3, a turn of 0.6 radians. Joints whose index divides by 7
      // get 0 and keep an identity rotation.
      const float angle = speed * static_cast<float>(frame) * 0.01f * static_cast<float>(j % 7);
      pose.jointTransforms[static_cast<std::size_t>(j)].rotation =
          glm::quat(std::cos(angle), 0.0f, 0.0f, std::sin(angle));
    }
    builder.addFrame(pose);
  }
  return builder.build();
}

std::string maskedJoints() {
  std::string names;
  // The separator depends on whether the list is still empty, so the text grows from "j0" to "j0",
  // "j2" and ends at "j98", quoted and without a trailing comma, ready to go between the brackets
  // of a JSON array.
  for (int j = 0; j < kJoints; j += 2) names += (names.empty() ? "\"j" : ", \"j") + std::to_string(j) + "\"";
  return names;
}

struct Scene {
  Scene() {
    logger::setThreshold(logger::Level::Error);
    events::initializeEventSystem();
    // The static runs the library's initialisation once per process, however many Scenes are
    // built, whereas the event system is started and stopped with each Scene.
    static const bool started = (initializeBehaviorLibrary(), true);
    benchmark::DoNotOptimize(started);
    resolver = std::make_shared<behavior_test::TestResolver>(chain());
    // The keys "walk" and "run" are the names the JSON's clip nodes ask for, and
    // BM_HandWrittenFrame looks the clips up by them too.
    resolver->clips["walk"] = clip(resolver->hierarchy, "walk", 1.0f);
    resolver->clips["run"] = clip(resolver->hierarchy, "run", 2.0f);
    // The machine starts in "layered" and no event leaves it: each frame runs the
    // wrapper, its first state's graph and the blend that forwards it.
    const std::string json = R"({"graphs": [
      {"type": "dataflow", "outputs": [{"name": "pose", "type": "pose"}],
       "nodes": [{"type": "animStateMachine", "name": "m", "stateMachine": "states"},
                 {"type": "mask", "name": "k", "jointNames": [)" + maskedJoints() + R"(]}],
       "links": [["m:output", "k:inputPose"], ["k:outputPose", ":pose"]]},
      {"type": "stateMachine", "name": "states", "startingState": "layered",
       "outputs": [{"name": "pose", "type": "pose"}],
       "states": [{"name": "layered", "graph": "layers"}, {"name": "walking", "graph": "walkOnly"}],
       "transitions": [{"from": "layered", "to": "walking", "event": "walk", "blendTimeSec": 0.3},
                       {"from": "walking", "to": "layered", "event": "layer", "blendTimeSec": 0.3}]},
      {"type": "dataflow", "name": "layers", "outputs": [{"name": "pose", "type": "pose"}],
       "nodes": [{"type": "sampleAnimClip", "name": "walk", "clip": "walk"},
                 {"type": "sampleAnimClip", "name": "run", "clip": "run"},
                 {"type": "constFloat", "name": "half", "value": 0.5},
                 {"type": "layerPoses", "name": "l", "layers": [{"name": "top"}, {"name": "bottom"}]}],
       "links": [["run:outputPose", "l.layers[top]:inputPose"], ["half:outputValue", "l.layers[top]:inputWeight"],
                 ["walk:outputPose", "l.layers[bottom]:inputPose"], ["l:outputPose", ":pose"]]},
      {"type": "dataflow", "name": "walkOnly", "outputs": [{"name": "pose", "type": "pose"}],
       "nodes": [{"type": "sampleAnimClip", "name": "walk", "clip": "walk"}], "links": [["walk:outputPose", ":pose"]]}]})";
    // The callback receives the behaviour being made and stores on it an animation context built
    // from that same object.
    behavior = Behavior::create(buildBehaviorDefFromJson(json), [](Behavior& made) {
      made.behaviorContext() = AnimationBehaviorContext::makeShared(made);
    });
    animation = AnimationEvalContext::makeShared(*behavior);
    behavior_test::refresh(*behavior, resolver);
  }
  ~Scene() {
    // Both objects are released by hand because members are destroyed only after this body ends,
    // which would be after the event system has shut down. The evaluation context goes first, as
    // it was made from the behaviour.
    animation.reset();
    behavior.reset();
    events::shutdownEventSystem();
  }

  std::shared_ptr<behavior_test::TestResolver> resolver;
  std::shared_ptr<Behavior> behavior;
  std::shared_ptr<AnimationEvalContext> animation;
};

void BM_BehaviourFrame(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    // The context is made anew in each iteration, so its construction and destruction are part of
    // the measured time.
    NodeEvalContext context(scene.behavior, kFrameTime);
    context.setEvalSubContext<EvalSubContexts::Animation>(scene.animation.get());
    std::shared_ptr<BehaviorPose> pose;
    const NodeInputLink* link = context.graphOutputLink(0);
    // The order of the tests matters: the link is dereferenced only once it is known not to be
    // null, and the pose is looked at only after the evaluation has succeeded.
    if (link == nullptr || !context.getInputValue(*link, &pose) || !pose) state.SkipWithError("no pose");
    benchmark::DoNotOptimize(pose);
  }
}
BENCHMARK(BM_BehaviourFrame);

// The same work by hand: two phases advanced and wrapped, two clips sampled into pooled
// poses, the second blended half-way over the first, the mask intersected.
void BM_HandWrittenFrame(benchmark::State& state) {
  Scene scene;
  const animation::Clip& walk = *scene.resolver->clips["walk"];
  const animation::Clip& run = *scene.resolver->clips["run"];
  const std::shared_ptr<const animation::Hierarchy>& hierarchy = scene.resolver->hierarchy;
  // The 2 matches the two float channels, f0 and f1, that chain() gives the hierarchy.
  animation::PoseMask mask(kJoints, 2);
  // Marks the even joints, the same ones maskedJoints() names for the graph.
  for (int j = 0; j < kJoints; j += 2) mask.jointMask[static_cast<std::size_t>(j)] = 1;
  animation::Pose a(hierarchy);
  animation::Pose b(hierarchy);
  float walkPhase = 0.0f;
  float runPhase = 0.0f;
  for (auto _ : state) {
    walkPhase += walk.inverseDuration() * kFrameTime;
    // Keeps the phase in [0, 1) by dropping whole turns: 1.25 becomes 0.25.
    walkPhase -= std::floor(walkPhase);
    runPhase += run.inverseDuration() * kFrameTime;
    runPhase -= std::floor(runPhase);
    // After the first iteration, a still holds the last frame's blend and its reduced mask, so
    // both poses are reset before sampling.
    a.resetPooled();
    b.resetPooled();
    walk.sample(walkPhase, a);
    run.sample(runPhase, b);
    // Here a is both the first input and the result. Walk is the base and run goes over it at 0.5,
    // as with the graph's bottom and top layers.
    animation::blendPoses(a, b, a, 0.5f);
    animation::intersectMasks(a.setMask.jointMask, mask.jointMask, a.setMask.jointMask);
    benchmark::DoNotOptimize(a.jointTransforms.data());
  }
}
BENCHMARK(BM_HandWrittenFrame);

}  // namespace
