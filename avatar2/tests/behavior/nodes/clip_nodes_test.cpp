/*
 * Plays generated clips through the clip sampling, clip lookup and state machine nodes and checks
 * pose, result flag and events after each step. The clips put the root at x = frame number, so the
 * root position tells which frame was sampled. A test adds its clip, starts a behaviour from JSON
 * or a built graph, and then steps it; the phase carries over from one step to the next until the
 * next start. Events are observed on the pose itself, or through a sink set on the main graph.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "behavior/nodes/clip_nodes.h"
#include "node_fixture.h"
#include "core/events/event_sink.h"

namespace {

using nodes_test::behaviourJson;
using nodes_test::NodeFixture;
using nodes_test::PosePtr;

// A "sampleAnimClip" of the clip "walk" with the extra properties, feeding the pose.
std::string sampler(const std::string& properties) {
  // The properties are spliced in as raw JSON members, and the comma is added only when there are
  // some, so an empty string still gives valid JSON.
  return behaviourJson(R"([{"type": "sampleAnimClip", "name": "s", "clip": "walk")" +
                           (properties.empty() ? "" : ", " + properties) + "}]",
                       R"([["s:outputPose", ":pose"]])");
}

class ClipNodesTest : public NodeFixture {};

// In the "backwards" case the range is -4/11 of a second long, so 0.1 s moves the phase by -0.275,
// from 0.5 to 0.225. The frame is then (0.775 * 6 + 0.225 * 2) / 11 * 10, about 4.64. The next
// full second stops at phase 0, which is the start frame 6, and raises no finished event.
TEST_F(ClipNodesTest, SamplingFollowsPhaseRateRangeAndLooping) {
  // Clips of frames at 0.1 s with the root at x = frame; 11 frames last one second.
  struct Case {
    const char* what;
    int frames;
    // The clip's own flag, which a "looping" property overrides in both directions.
    bool clipLoops;
    std::string properties;
    std::vector<float> steps;
    std::vector<float> rootX;  // after each step
    int finished;              // "animationFinished" over all steps
  };
  // With 11 frames the sampled frame is phase * 10, so 0.25 s gives 2.5. In the "range" case the
  // four frames from 2 to 6 last 4/11 s, so 0.1 s advances the phase by 0.275 and the frame is
  // (0.725 * 2 + 0.275 * 6) / 11 * 10, about 2.82. A looping clip wraps 0.9 + 0.2 to 0.1, which is
  // frame 1; otherwise the phase stops at 1 and the root stays at 10.
  const std::vector<Case> cases = {
      {"plain", 11, false, "", {0.25f, 0.25f}, {2.5f, 5.0f}, 0},
      {"rate", 11, false, R"("rate": 2.0)", {0.25f}, {5.0f}, 0},
      // The range runs frames 2 to 6 as phases 2/11 to 6/11: the end divides by N.
      {"range", 11, false, R"("startFrame": 2, "endFrame": 6)", {0.1f}, {(1.45f + 1.65f) / 11.0f * 10.0f}, 0},
      {"clip loops", 11, true, R"("phase": 0.9)", {0.2f}, {1.0f}, 0},
      {"property loops", 11, false, R"("phase": 0.9, "looping": true)", {0.2f}, {1.0f}, 0},
      {"property stops", 11, true, R"("phase": 0.9, "looping": false)", {0.2f, 0.2f}, {10.0f, 10.0f}, 1},
      {"end once", 11, false, R"("phase": 0.5)", {0.6f, 0.1f, 0.1f}, {10.0f, 10.0f, 10.0f}, 1},
      {"empty range", 11, false, R"("startFrame": 3, "endFrame": 3)", {0.5f}, {3.0f / 11.0f * 10.0f}, 0},
      {"backwards", 11, false, R"("phase": 0.5, "startFrame": 6, "endFrame": 2)", {0.1f, 1.0f},
       {(0.775f * 6.0f + 0.225f * 2.0f) / 11.0f * 10.0f, 6.0f / 11.0f * 10.0f}, 0},
      {"one frame", 1, false, "", {0.5f}, {0.0f}, 0},
  };
  const std::uint64_t finishedId = events::getEventRegistry()->getEventId("animationFinished");
  for (const Case& each : cases) {
    // Every case puts its own "walk" in place before start(), so the graph finds the clip with
    // this case's length and loop flag.
    addClip("walk", each.frames, each.clipLoops);
    ASSERT_TRUE(start(sampler(each.properties))) << each.what;
    int finished = 0;
    for (std::size_t i = 0; i < each.steps.size(); ++i) {
      PosePtr pose = step(each.steps[i]);
      ASSERT_TRUE(lastResult) << each.what;
      EXPECT_NEAR(rootX(pose), each.rootX[i], 1e-4f) << each.what << " step " << i;
      // Summed over all steps, so a clip that reported its end again while resting on the last
      // frame would fail the case.
      finished += count(pose, finishedId);
    }
    EXPECT_EQ(finished, each.finished) << each.what;
  }
}

TEST_F(ClipNodesTest, TimelineEventsFireForTheFramesThePhasePassed) {
  const std::uint64_t left = registerEvent("stepLeft");
  const std::uint64_t right = registerEvent("stepRight");
  const std::uint64_t middle = registerEvent("stepMiddle");
  // "notAnEvent" is never registered. It shares frame 5.0 with stepMiddle, so if it were kept it
  // would fire in the forward and backward cases and upset the total below.
  const std::string events =
      R"("events": [{"name": "stepLeft", "frame": 0.5}, {"name": "stepMiddle", "frame": 5.0},
                    {"name": "stepRight", "frame": 9.5}, {"name": "notAnEvent", "frame": 5.0}])";
  struct Case {
    const char* what;
    std::string properties;
    float step;
    int left, middle, right;
  };
  // Phases turn into frames by a factor of 10. Forward runs from 0 to 5 and fires the event at
  // 5.0, since the frame a step lands on counts. Backward runs from 6 to 1, passing 5.0 but not
  // 0.5. A rate of 0 passes nothing.
  const std::vector<Case> cases = {
      // 0.9 to 1.1 wraps to 0.1: frames 9 -> 1 pass 9.5 and 0.5, not 5.
      {"wrap", R"("phase": 0.9, "looping": true)", 0.2f, 1, 0, 1},
      {"forward", R"("phase": 0.0)", 0.5f, 1, 1, 0},
      {"backward", R"("phase": 0.6, "rate": -1.0)", 0.5f, 0, 1, 0},
      {"standing", R"("phase": 0.3, "rate": 0.0)", 0.5f, 0, 0, 0},
  };
  addClip("walk", 11, false);
  for (const Case& each : cases) {
    // The capture has to exist before start(), because the warning is expected while the behaviour
    // starts and not during a step.
    LogCapture log;
    ASSERT_TRUE(start(sampler(each.properties + ", " + events))) << each.what;
    bool warned = false;
    for (const LogCapture::Line& line : log.lines())
      warned = warned || line.text.find("Event id of timeline event 'notAnEvent' is invalid.") != std::string::npos;
    EXPECT_TRUE(warned) << each.what;
    PosePtr pose = step(each.step);
    EXPECT_EQ(count(pose, left), each.left) << each.what;
    EXPECT_EQ(count(pose, middle), each.middle) << each.what;
    EXPECT_EQ(count(pose, right), each.right) << each.what;
    // The total rules out further events on the pose, such as one with an invalid id.
    EXPECT_EQ(pose->events.size(), static_cast<std::size_t>(each.left + each.middle + each.right)) << each.what;
  }
}

TEST_F(ClipNodesTest, LinkedInputsAndMissingClips) {
  addClip("walk", 11, false);
  struct Case {
    const char* what;
    std::string json;
    bool result;
    float rootX;  // -1: nothing sampled
  };
  const std::string phaseSource = R"({"type": "floatSource", "name": "p", "value": 0.4})";
  // A linked input wins over the node's own property: the unknown name gives no clip although the
  // sampler names "walk" itself. A linked phase is used as it is, so 0.4 gives frame 4 even after
  // a step of 0.1 s. A phase of 1.5 still counts as a successful evaluation, unlike a missing
  // clip.
  const std::vector<Case> cases = {
      {"phase follows the input",
       behaviourJson("[" + phaseSource + R"(, {"type": "sampleAnimClip", "name": "s", "clip": "walk"}])",
                     R"([["p:output", "s:inputPhase"], ["s:outputPose", ":pose"]])"),
       true, 4.0f},
      {"a phase outside [0, 1] samples nothing",
       behaviourJson(R"([{"type": "floatSource", "name": "p", "value": 1.5},
                         {"type": "sampleAnimClip", "name": "s", "clip": "walk"}])",
                     R"([["p:output", "s:inputPhase"], ["s:outputPose", ":pose"]])"),
       true, -1.0f},
      {"rate from the input",
       behaviourJson(R"([{"type": "floatSource", "name": "r", "value": 3.0},
                         {"type": "sampleAnimClip", "name": "s", "clip": "walk"}])",
                     R"([["r:output", "s:inputRate"], ["s:outputPose", ":pose"]])"),
       true, 3.0f},
      {"a clip looked up by name",
       behaviourJson(R"([{"type": "lookUpAnimClip", "name": "l", "animClipName": "walk"},
                         {"type": "sampleAnimClip", "name": "s"}])",
                     R"([["l:outputAnimClip", "s:inputAnimClip"], ["s:outputPose", ":pose"]])"),
       true, 1.0f},
      {"an unknown name gives no clip",
       behaviourJson(R"([{"type": "lookUpAnimClip", "name": "l", "animClipName": "swim"},
                         {"type": "sampleAnimClip", "name": "s", "clip": "walk"}])",
                     R"([["l:outputAnimClip", "s:inputAnimClip"], ["s:outputPose", ":pose"]])"),
       false, -1.0f},
      {"no clip at all", behaviourJson(R"([{"type": "sampleAnimClip", "name": "s"}])", R"([["s:outputPose", ":pose"]])"),
       false, -1.0f},
      {"a clip the avatar lacks", sampler("").replace(sampler("").find("walk"), 4, "swim"), false, -1.0f},
  };
  for (const Case& each : cases) {
    ASSERT_TRUE(start(each.json)) << each.what;
    PosePtr pose = step(0.1f);
    EXPECT_EQ(lastResult, each.result) << each.what;
    EXPECT_NEAR(rootX(pose), each.rootX, 1e-4f) << each.what;
  }
}

TEST_F(ClipNodesTest, LookUpResolvesAgainAfterARefresh) {
  addClip("walk", 11, false);
  ASSERT_TRUE(start(behaviourJson(R"([{"type": "lookUpAnimClip", "name": "l", "animClipName": "walk"},
                                      {"type": "sampleAnimClip", "name": "s", "phase": 0.5}])",
                                  R"([["l:outputAnimClip", "s:inputAnimClip"], ["s:outputPose", ":pose"]])")));
  // Steps of zero length keep the phase at 0.5, so a change in the root position can only come
  // from a change of clip.
  EXPECT_NEAR(rootX(step(0.0f)), 5.0f, 1e-4f);
  std::shared_ptr<animation::Clip> other = addClip("walk", 3, false);
  EXPECT_NEAR(rootX(step(0.0f)), 5.0f, 1e-4f) << "the cached clip stays";
  behavior_test::refresh(*behavior, resolver);
  // Phase 0.5 of a clip with 3 frames is 0.5 * 2 = frame 1.
  EXPECT_NEAR(rootX(step(0.0f)), 1.0f, 1e-4f) << "the new clip of 3 frames";
  // Refreshing without a resolver must drop the cached clip too, so nothing is left to sample.
  behavior_test::refresh(*behavior, nullptr);
  EXPECT_EQ(step(0.0f), nullptr);
  EXPECT_FALSE(lastResult);
}

TEST_F(ClipNodesTest, WithoutAnimationContextsNoPoseIsWritten) {
  addClip("walk", 11, false);
  ASSERT_TRUE(start(sampler("")));
  EXPECT_EQ(step(0.1f, false), nullptr);
  EXPECT_FALSE(lastResult);
  // Had the failed step advanced the phase, the root would be at 2.
  EXPECT_NEAR(rootX(step(0.1f)), 1.0f, 1e-4f) << "the phase did not move without the contexts";
}

TEST_F(ClipNodesTest, FinishedAndTimelineEventsReachTheGraphContext) {
  const std::uint64_t finishedId = events::getEventRegistry()->getEventId("animationFinished");
  const std::uint64_t left = registerEvent("stepLeft");
  addClip("walk", 11, false);
  // The first step runs from frame 5 to the end and passes 7.0, so both events are due in it. The
  // second step rests at the end and must add nothing.
  ASSERT_TRUE(start(sampler(R"("phase": 0.5, "events": [{"name": "stepLeft", "frame": 7.0}])")));
  std::vector<std::uint64_t> received;
  auto sink = std::make_shared<events::EventFunctionSink>([&](const events::Event& event) {
    received.push_back(event.id);
    return true;
  });
  behavior->mainGraph()->setBehaviorContext(std::static_pointer_cast<events::IEventHandler>(sink));
  step(0.6f);
  step(0.6f);
  // The order matters: the finished event comes before the timeline event.
  EXPECT_EQ(received, (std::vector<std::uint64_t>{finishedId, left}));
}

TEST_F(ClipNodesTest, AStateMachineNodeRunsItsGraph) {
  addClip("walk", 11, false);
  const std::string walk =
      R"({"type": "dataflow", "name": "walking", "outputs": [{"name": "pose", "type": "pose"}],
          "nodes": [{"type": "sampleAnimClip", "name": "s", "clip": "walk"}], "links": [["s:outputPose", ":pose"]]})";
  // The state machine node is pointed at a plain dataflow graph here, which it has to run like a
  // machine.
  ASSERT_TRUE(start(behaviourJson(R"([{"type": "animStateMachine", "name": "m", "stateMachine": "walking"}])",
                                  R"([["m:output", ":pose"]])", walk)));
  EXPECT_NEAR(rootX(step(0.2f)), 2.0f, 1e-4f);
  EXPECT_NEAR(rootX(step(0.2f)), 4.0f, 1e-4f) << "one instance keeps its phase";

  // With no graph named the node has nothing to run and must fail without a pose.
  ASSERT_TRUE(start(behaviourJson(R"([{"type": "animStateMachine", "name": "m"}])", R"([["m:output", ":pose"]])")));
  EXPECT_EQ(step(0.2f), nullptr);
  EXPECT_FALSE(lastResult);
}

TEST_F(ClipNodesTest, AClipIndexOutsideTheClipTableSamplesNothing) {
  addClip("walk", 11, false);
  behavior_test::GraphBuild graph;
  graph.builder->addGraphOutput("pose", avatar::behavior::dataTypeOf<PosePtr>);
  // The index is set directly on the node definition, with no clip name involved. An index past
  // the table has to be treated like a missing clip.
  graph.node<avatar::behavior::SampleAnimClipNode>("sampleAnimClip", "s").clip.index = 5;
  graph.link("s:outputPose", ":pose");
  ASSERT_TRUE(start(graph.definition()));
  EXPECT_EQ(step(0.1f), nullptr);
  EXPECT_FALSE(lastResult);
}

TEST_F(ClipNodesTest, SendEventWithoutGraphContextDoesNothing) {
  addClip("walk", 11, false);
  ASSERT_TRUE(start(sampler(R"("phase": 0.9)")));
  avatar::behavior::NodeEvalContext context(behavior, 0.1f);
  EXPECT_EQ(context.currentGraphContext(), nullptr);
  // Nothing is checked afterwards: the test passes if the call returns with no graph context to
  // send to.
  context.sendEvent(registerEvent("stepLeft"));
}

}  // namespace
