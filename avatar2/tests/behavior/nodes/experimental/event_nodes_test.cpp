/*
 * Checks the event nodes, which pass their input through and raise a named event with a payload as
 * they are evaluated. An event is offered to the graph context first and then collected in the
 * animation context, so the tests look at both places and at the order between them. Graphs are
 * built from JSON with the experimental fixture's uniform pose as input. The last test feeds such
 * an event back into the state machine that is running the graph.
 */
#include <any>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "behavior/animation_context.h"
#include "behavior/node_eval_context.h"
#include "experimental_fixture.h"
#include "graph_fixture.h"
#include "core/events/event_registry.h"
#include "core/events/event_sink.h"
#include "core/events/event_system.h"

namespace {

using namespace avatar::behavior;
using experimental_test::PosePtr;
using nodes_test::behaviourJson;

constexpr dyno::SystemTypeId kBoolPayload{dyno::TypeID::Bool, dyno::SystemId::Dyno};
constexpr dyno::SystemTypeId kFloatPayload{dyno::TypeID::Float, dyno::SystemId::Dyno};

// Records what reaches it, and how many events the animation context had collected by then.
class RecordingHandler : public ::events::IEventHandler {
 public:
  // Only a reference is kept, so the animation context has to outlive the handler.
  explicit RecordingHandler(AnimationEvalContext& animation) : animation_(animation) {}
  bool handle(const ::events::Event& event) override {
    ids.push_back(event.id);
    // The size is taken during the call, because afterwards the event has been collected and the
    // order could no longer be seen.
    collectedBefore.push_back(animation_.events().size());
    return true;
  }
  std::vector<::events::EventId> ids;
  std::vector<std::size_t> collectedBefore;

 private:
  AnimationEvalContext& animation_;
};

class EventNodesTest : public experimental_test::ExperimentalFixture {
 protected:
  // A pose at x = 1 passed through an event node of the type to the main output.
  bool startPassThrough(const std::string& type, const std::string& event) {
    // The payload input is left unlinked on purpose; only the pose is wired through.
    return start(behaviourJson("[" + node("uniformPose", "p", R"("x": 1.0)") + ", " +
                                   node(type, "e", R"("event": ")" + event + "\"") + "]",
                               R"([["p:output", "e:input"], ["e:output", ":pose"]])"));
  }
  static ::events::EventId idOf(const char* name) { return ::events::getEventRegistry()->getEventId(name); }
};

TEST_F(EventNodesTest, UnlinkedPayloadsAreFalseAndZeroAndThePosePassesThrough) {
  struct Case {
    const char* type;
    const char* event;
    dyno::SystemTypeId payloadType;
  };
  // Both types run through the same checks and differ only in the payload type they must produce.
  for (const Case& c : {Case{"boolEvent", "boolHappened", kBoolPayload}, Case{"floatEvent", "floatHappened", kFloatPayload}}) {
    ASSERT_TRUE(startPassThrough(c.type, c.event)) << c.type;
    PosePtr pose = step(0.1f);
    ASSERT_TRUE(lastResult) << c.type;
    ASSERT_NE(pose, nullptr) << c.type;
    // The uniform pose sets every joint to the same x, so any joint would do for this check.
    EXPECT_EQ(pose->pose->jointTransforms[2].translation.x, 1.0f) << c.type << ": the pose is unchanged";
    ASSERT_EQ(animation->events().size(), 1u) << c.type;
    const BehaviorEvent& event = animation->events().front();
    EXPECT_EQ(event.eventId, idOf(c.event)) << c.type;
    EXPECT_EQ(event.payloadTypeId, c.payloadType) << c.type;
    // An unlinked payload input still produces a payload, holding false or 0.0, and not an event
    // without one.
    EXPECT_TRUE(event.hasPayload) << c.type;
    if (c.payloadType == kBoolPayload)
      EXPECT_EQ(std::any_cast<bool>(event.payload), false);
    else
      EXPECT_EQ(std::any_cast<float>(event.payload), 0.0f);
    // Looked up by event id after the step, so the node type must have made its payload type known
    // for that name.
    EXPECT_EQ(::events::getEventRegistry()->getPayloadTypeId(idOf(c.event)), c.payloadType)
        << c.type << ": registered in the main registry";
  }
}

TEST_F(EventNodesTest, TheGraphContextHearsTheEventBeforeItIsCollected) {
  ::events::getDefinedEventRegistry()->registerEvent(idOf("heard"), kBoolPayload);
  ASSERT_TRUE(startPassThrough("boolEvent", "heard"));
  // The handler is declared before the context that receives a raw pointer to it, and is therefore
  // destroyed after it.
  RecordingHandler handler(*animation);
  NodeEvalContext context(behavior, 0.1f);
  context.setEvalSubContext<EvalSubContexts::Animation>(animation.get());
  context.pushGraphContext(static_cast<::events::IEventHandler*>(&handler));
  PosePtr pose;
  ASSERT_TRUE(behavior_test::readOutput(context, 0, &pose));
  ASSERT_EQ(handler.ids, std::vector<::events::EventId>{idOf("heard")});
  // A single entry of 0 means the handler was called once and nothing had been collected at that
  // time. The count of 1 below shows that handling the event did not stop it from being collected.
  EXPECT_EQ(handler.collectedBefore, std::vector<std::size_t>{0});
  EXPECT_EQ(animation->events().size(), 1u);
}

TEST_F(EventNodesTest, WithoutAnAnimationContextTheNodeRefuses) {
  // Here the event node passes a float through, so the source can be read without an animation
  // context and the refusal must come from the event node itself.
  ASSERT_TRUE(start(nodes_test::graphJson(R"({"name": "value", "type": "float"})",
                                          "[" + node("floatEvent", "e", R"("event": "lonely")") + ", " +
                                              node("floatSource", "v", R"("value": 2.0)") + "]",
                                          R"([["v:output", "e:input"], ["e:output", ":value"]])")));
  LogCapture log;
  // No animation part is set on this context, which is the condition under test.
  NodeEvalContext context(behavior, 0.1f);
  float value = 0.0f;
  EXPECT_FALSE(behavior_test::readOutput(context, 0, &value));
  EXPECT_TRUE(log.contains("Event node can only be evaluated for animation eval contexts."));
}

// A state's own graph raises the event that takes the machine out of it at once: the
// graph being evaluated is let go during its own evaluation.
TEST_F(EventNodesTest, AnEventInAStateTakesItsZeroBlendTransition) {
  ::events::getDefinedEventRegistry()->registerEvent(idOf("leave"), kBoolPayload);
  // Builds one dataflow graph for a state. With raise set, the pose goes through a boolEvent node
  // before the output; without it, the pose is linked directly.
  const auto posed = [this](const std::string& name, float x, bool raise) {
    // The array opened here is closed in the return expression, after the optional event node.
    std::string nodes = "[" + node("uniformPose", "p", R"("x": )" + std::to_string(x));
    std::string links = raise ? R"([["p:output", "e:input"], ["e:output", ":pose"]])" : R"([["p:output", ":pose"]])";
    if (raise) nodes += ", " + node("boolEvent", "e", R"("event": "leave")");
    return R"({"type": "dataflow", "name": ")" + name + R"(", "outputs": [{"name": "pose", "type": "pose"}],
               "nodes": )" + nodes + R"(], "links": )" + links + "}";
  };
  // The extra graphs are joined by commas into one argument: the machine first, then the graphs
  // its two states refer to by name.
  ASSERT_TRUE(start(behaviourJson(
      R"([{"type": "animStateMachine", "name": "m", "stateMachine": "machine"}])", R"([["m:output", ":pose"]])",
      R"({"type": "stateMachine", "name": "machine", "startingState": "a",
          "outputs": [{"name": "pose", "type": "pose"}],
          "states": [{"name": "a", "graph": "ga"}, {"name": "b", "graph": "gb"}],
          "transitions": [{"from": "a", "to": "b", "event": "leave", "blendTimeSec": 0}]}, )" +
          posed("ga", 1.0f, true) + ", " + posed("gb", 3.0f, false))));
  // This step evaluates state a, whose graph raises "leave" while the machine is still inside that
  // evaluation.
  step(0.1f);
  ASSERT_EQ(animation->events().size(), 1u) << "collected for the entity as well";
  EXPECT_EQ(animation->events().front().eventId, idOf("leave"));
  // With a blend time of 0 the result must be exactly b's 3. Any remaining share of a, which
  // stands at 1, would pull it lower.
  EXPECT_EQ(rootX(step(0.1f)), 3.0f) << "the machine went to b";
}

}  // namespace
