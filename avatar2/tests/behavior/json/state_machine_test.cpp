/*
 * Runs state machines inside a live Behavior. JSON text or hand-filled builders become a
 * definition whose main graph holds a StateMachineNode, and the running instance is reached
 * through that graph's behaviorContext. Events start transitions, and evaluations move time on and
 * give the blend alpha. The tests evaluate once before they send an event or look at the
 * instance's state, as the first evaluation starts the machine.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "behavior/behavior_def.h"
#include "behavior/behavior_def_builder.h"
#include "behavior/json/behavior_state_machine_def_builder.h"
#include "behavior/data_type.h"
#include "behavior/state_machine_node.h"
#include "behaviours.h"
#include "core/events/event_registry.h"
#include "core/events/event_system.h"

namespace {

using namespace avatar::behavior;
using behavior_system_test::logged;

events::EventId eventId(const char* name) { return events::getEventRegistry()->getEventId(name); }

// A behaviour whose main graph is a machine of the states a, b and c (graphs ga, gb, gc),
// starting in a, with the given transitions.
std::string machineJson(const std::string& transitions) {
  // The first graph is left open here and closed after the transitions, which must be a complete
  // JSON array, "[]" for none. Having no name, it is the main graph; the three state graphs are
  // appended after it.
  std::string text = R"({"graphs": [{"type": "stateMachine", "startingState": "a", "states": [
      {"name": "a", "graph": "ga"}, {"name": "b", "graph": "gb"}, {"name": "c", "graph": "gc"}],
      "transitions": )" +
                     transitions + "}";
  for (const char* graph : {"ga", "gb", "gc"})
    text += std::string(R"(, {"type": "dataflow", "name": ")") + graph + R"(", "nodes": [], "links": []})";
  return text + "]}";
}

// Returns the first machine node, or null if the graph has none. The pointer is not an owner: the
// node lives as long as the definition that holds it.
StateMachineNode* machineNodeOf(const DataflowGraphDef& graph) {
  for (const auto& node : graph.nodes())
    if (auto* machine = dynamic_cast<StateMachineNode*>(node.get())) return machine;
  return nullptr;
}

// One running behaviour with a machine as its main graph.
class StateMachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    behavior_test::registerTestTypes();
    events::initializeEventSystem();
  }
  void TearDown() override {
    // The behaviour must go before the event system. Left to the fixture's destructor, it would
    // outlive the shutdown, and its machines with it.
    behavior.reset();
    events::shutdownEventSystem();
  }

  // May be called several times in one test; each call replaces both the behaviour and the node.
  void run(const std::string& transitions) {
    behavior = Behavior::create(buildBehaviorDefFromJson(machineJson(transitions)), {});
    ASSERT_NE(behavior, nullptr);
    node = machineNodeOf(*behavior->mainGraph()->definition());
    ASSERT_NE(node, nullptr);
  }
  // The cast is unchecked, so this works only while the main graph is a state machine's.
  BehaviorStateMachineInstance& instance() const {
    return *static_cast<BehaviorStateMachineInstance*>(behavior->mainGraph()->behaviorContext().get());
  }
  // One evaluation of the node, reading its alpha.
  float evaluate(float dt) {
    // Each call makes a new context, so it counts as a new evaluation and moves the blend on by dt
    // once.
    NodeEvalContext context(behavior, dt);
    // A link made by hand to the node's output takes the place of a consuming node, and pulling
    // the value through it evaluates the machine.
    NodeInputLink link{node, &node->outputAlpha, dataTypeOf<float>};
    // No expected alpha is negative, so a value that was never written would stand out.
    float alpha = -1.0f;
    EXPECT_TRUE(context.getInputValue(link, &alpha));
    return alpha;
  }
  // During a blend this is still the state being left; it changes only when the blend completes.
  std::string current() const { return std::string(stringOf(instance().algorithm().currentState()->name())); }
  const std::shared_ptr<DataflowGraph>& currentGraph() const {
    return instance().algorithm().currentStrategy()->graph();
  }
  // Goes straight to the machine instance and not through the behaviour's delivery. The result
  // tells whether a transition took the event.
  bool send(const char* name) { return instance().onEvent(events::Event(eventId(name))); }

  std::shared_ptr<Behavior> behavior;
  StateMachineNode* node = nullptr;
};

// Without a blend there is one graph: the first output gives the starting state's graph, the
// second gives null, and alpha is 0.
TEST_F(StateMachineTest, FirstEvaluationGivesTheStartingStateAlone) {
  run("[]");
  NodeEvalContext context(behavior, 0.1f);
  const DataType* graphType = dataTypeOf<std::shared_ptr<DataflowGraph>>;
  std::shared_ptr<DataflowGraph> first;
  ASSERT_TRUE(context.getInputValue(NodeInputLink{node, &node->outputFirstState, graphType}, &first));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, currentGraph());
  EXPECT_EQ(first->definition(), behavior->definition()->graphDefs().at(getStringId("ga")));
  EXPECT_EQ(first->evaluationFlags(), 1);
  // Starts as a real graph so that the null checked below must have been written by the node.
  auto second = std::make_shared<DataflowGraph>(first->definition(), behavior.get());
  ASSERT_TRUE(context.getInputValue(NodeInputLink{node, &node->outputSecondState, graphType}, &second));
  EXPECT_EQ(second, nullptr) << "a waiting consumer receives an empty graph";
  EXPECT_EQ(evaluate(0.1f), 0.0f);
  EXPECT_FALSE(send("unknown")) << "no transition on that event";
  EXPECT_EQ(current(), "a");
}

TEST_F(StateMachineTest, TimelineOfBlends) {
  struct Case {
    const char* name;
    float blend;
    float dt;
    std::vector<float> alphas;
    const char* finalState;
  };
  // Alpha is the elapsed time over the blend time: at 0.5 s, steps of 0.2 give 0.4 and 0.8, and
  // the third step reaches 0.6, which ends the blend and returns alpha to 0 in state b. Elapsed
  // time equal to the blend time is enough, as 0.25 + 0.25 shows. A negative time keeps alpha at 0
  // and the machine in a.
  const Case cases[] = {
      {"blend of 0.5 s at dt 0.2", 0.5f, 0.2f, {0.4f, 0.8f, 0.0f}, "b"},
      {"exact finish", 0.5f, 0.25f, {0.5f, 0.0f}, "b"},
      {"zero blend switches in the event", 0.0f, 0.2f, {0.0f}, "b"},
      {"negative blend never completes", -1.0f, 0.2f, {0.0f, 0.0f, 0.0f}, "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run(R"([{"from": "a", "to": "b", "event": "go", "blendTimeSec": )" + std::to_string(c.blend) + "}]");
    // Starts the machine without using up any time, so the first dt after the event counts in
    // full.
    evaluate(0.0f);
    ASSERT_TRUE(send("go"));
    for (float alpha : c.alphas) EXPECT_NEAR(evaluate(c.dt), alpha, 1e-5f);
    EXPECT_EQ(current(), c.finalState);
  }
}

TEST_F(StateMachineTest, LeavingAStateDropsItsGraphAndBlendsTheNewOneIn) {
  run(R"([{"from": "a", "to": "b", "event": "go", "blendTimeSec": 0.5}])");
  evaluate(0.0f);
  // Must be a weak pointer: a shared one would keep the graph alive and it could not expire.
  std::weak_ptr<DataflowGraph> leaving = currentGraph();
  send("go");
  evaluate(0.2f);
  const auto& algorithm = instance().algorithm();
  ASSERT_NE(algorithm.nextStrategy(), nullptr);
  EXPECT_EQ(algorithm.currentStrategy()->graph()->evaluationFlags(), 3) << "the state being left";
  EXPECT_EQ(algorithm.nextStrategy()->graph()->evaluationFlags(), 1);
  std::shared_ptr<DataflowGraph> entering = algorithm.nextStrategy()->graph();
  // Brings the elapsed time to 0.6, past the 0.5 of the blend, so the machine lets go of the graph
  // it left.
  evaluate(0.4f);
  EXPECT_TRUE(leaving.expired());
  EXPECT_EQ(currentGraph(), entering) << "the blended-in graph goes on";
}

// Three graphs of the same state take part: the running one, the one blended in, and a further one
// that is current after the blend. A transition between two states differs, as there the
// blended-in graph goes on.
TEST_F(StateMachineTest, SelfTransitionContinuesWithAFreshGraph) {
  run(R"([{"from": "a", "to": "a", "event": "again", "blendTimeSec": 0.5}])");
  evaluate(0.0f);
  // This and blendedIn are shared pointers on purpose. They keep the graphs alive, so a later
  // graph cannot reuse an address and make the comparisons meaningless.
  const std::shared_ptr<DataflowGraph> running = currentGraph();
  ASSERT_TRUE(send("again"));
  EXPECT_NEAR(evaluate(0.2f), 0.4f, 1e-5f);
  const std::shared_ptr<DataflowGraph> blendedIn = instance().algorithm().nextStrategy()->graph();
  EXPECT_NE(blendedIn, running);
  EXPECT_EQ(currentGraph(), running) << "the running graph blends out";
  EXPECT_EQ(evaluate(0.4f), 0.0f);
  EXPECT_EQ(current(), "a");
  EXPECT_NE(currentGraph(), running);
  EXPECT_NE(currentGraph(), blendedIn);
}

// During a blend, events are still matched against the transitions of the state being left. That
// is why "other", which leaves from a, applies while the machine is on its way to b.
TEST_F(StateMachineTest, EventDuringABlendRetargets) {
  run(R"([{"from": "a", "to": "b", "event": "go", "blendTimeSec": 1},
          {"from": "a", "to": "c", "event": "other", "blendTimeSec": 0.5}])");
  evaluate(0.0f);
  send("go");
  evaluate(0.6f);
  ASSERT_TRUE(send("other"));
  // The 0.6 spent on the first blend is dropped. The new one starts at zero with its own length,
  // so 0.1 of 0.5 gives 0.2.
  EXPECT_EQ(instance().algorithm().elapsed(), 0.0f);
  EXPECT_EQ(stringOf(instance().algorithm().nextState()->name()), "c");
  EXPECT_EQ(instance().algorithm().nextStrategy()->weight(), 0.0f);
  EXPECT_NEAR(evaluate(0.1f), 0.2f, 1e-5f);
  EXPECT_EQ(current(), "a");
}

TEST_F(StateMachineTest, MachineValuesAreEqualOnlyForTheSameDefinition) {
  run("[]");
  const DataType* type = findDataType("behaviorStateMachine");
  ASSERT_NE(type, nullptr);
  std::shared_ptr<const BehaviorStateMachine> one = node->stateMachineImpl;
  std::shared_ptr<const BehaviorStateMachine> same = one;
  // Has the same name as the first, so only the identity of the definition can tell them apart.
  std::shared_ptr<const BehaviorStateMachine> other = BehaviorStateMachine::create(one->name());
  // The type's functions work on the stored value, which is the shared pointer itself, hence the
  // address of the pointer and not of the machine.
  EXPECT_TRUE(type->equals(&one, &same));
  EXPECT_FALSE(type->equals(&one, &other));
  EXPECT_EQ(type->toString(&one), "");
}

// The runtime definition the builder makes: what stays, what is dropped, what starts.
TEST_F(StateMachineTest, BuilderKeepsBuiltStatesAndTheirTransitions) {
  BehaviorDefBuilder behaviorBuilder;
  auto machine = std::make_shared<BehaviorStateMachineDefBuilder>(0, nullptr);
  behaviorBuilder.addGraph(machine);
  for (const char* graph : {"ga", "gb"})
    behaviorBuilder.addGraph(std::make_shared<DataflowGraphDefBuilder>(getStringId(graph), nullptr));
  auto state = [](const char* name, const char* graph) {
    return std::make_shared<BehaviorStateDefBuilder>(BehaviorStateDefBuilder{getStringId(name), getStringId(graph)});
  };
  auto transition = [](const char* from, const char* to, const char* event) {
    return std::make_shared<BehaviorTransitionDefBuilder>(
        BehaviorTransitionDefBuilder{getStringId(from), getStringId(to), event, "", 0.5f});
  };
  EXPECT_TRUE(machine->addState(state("a", "ga")));
  // No graph called "missing" is ever added. The state is accepted all the same, because its graph
  // is looked up only at build.
  EXPECT_TRUE(machine->addState(state("lost", "missing")));
  EXPECT_TRUE(machine->addState(state("b", "gb")));
  EXPECT_FALSE(machine->addState(state("a", "gb"))) << "the first of a name stays";
  EXPECT_FALSE(machine->addState(nullptr));
  EXPECT_FALSE(machine->addTransition(nullptr));
  // All five are accepted here; what cannot stay is dropped at build. That takes out a to lost,
  // and lost to a along with its state. Left are a to b, b to a and b to b, the last two on the
  // same event.
  for (auto made : {transition("a", "b", "go"), transition("a", "lost", "go"), transition("lost", "a", "back"),
                    transition("b", "a", "back"), transition("b", "b", "back")})
    EXPECT_TRUE(machine->addTransition(made));
  machine->setStartingState(getStringId("b"));
  // This machine is built on its own and not through behaviorBuilder.build(), so the step is
  // called by hand, before build.
  machine->buildWrapperGraph();

  // A missing graph fails the behaviour as a whole; the machine itself leaves the state out.
  std::shared_ptr<DataflowGraphDef> wrapper = machine->build(behaviorBuilder);
  ASSERT_NE(wrapper, nullptr);
  StateMachineNode* machineNode = machineNodeOf(*wrapper);
  ASSERT_NE(machineNode, nullptr);
  const BehaviorStateMachine& definition = *machineNode->stateMachineImpl;
  ASSERT_EQ(definition.states().size(), 2u) << "the state without a graph is left out";
  const BehaviorState* starting = definition.startingState();
  ASSERT_NE(starting, nullptr);
  EXPECT_EQ(stringOf(starting->name()), "b");
  // Equal pointers: asking the builder for "gb" again returns the definition the state already
  // uses, not a second one.
  EXPECT_EQ(starting->definition(), behaviorBuilder.buildGraphDef(getStringId("gb")));
  ASSERT_EQ(starting->transitions().size(), 2u) << "both transitions on one event are listed";
  EXPECT_EQ(starting->findTransition(eventId("back")), starting->transitions()[1].get()) << "the later is found";
  EXPECT_EQ(starting->findTransition(eventId("back"))->target, starting) << "a state may target itself";
  // Does not assume an order of the states: of the two, the one that is not the starting state is
  // a.
  const BehaviorState* a =
      starting == definition.states()[0].get() ? definition.states()[1].get() : definition.states()[0].get();
  ASSERT_EQ(a->transitions().size(), 1u) << "the transition to the dropped state goes with it";
  EXPECT_EQ(a->transitions()[0]->target, starting);
  EXPECT_EQ(a->transitions()[0]->duration, 0.5f);
}

// A machine without states still gives a definition, a behaviour and a machine node. Its alpha is
// 0, and the missing states are only logged.
TEST_F(StateMachineTest, MachineWithoutStatesOutputsNothing) {
  LogCapture capture;
  BehaviorDefBuilder behaviorBuilder;
  behaviorBuilder.addGraph(std::make_shared<BehaviorStateMachineDefBuilder>(0, nullptr));
  behavior = Behavior::create(behaviorBuilder.build(), {});
  ASSERT_NE(behavior, nullptr);
  node = machineNodeOf(*behavior->mainGraph()->definition());
  ASSERT_NE(node, nullptr);
  EXPECT_TRUE(node->stateMachineImpl->states().empty());
  // Already logged before the first evaluation, so the capture has to be in place before the
  // build.
  EXPECT_TRUE(logged(capture, "startingState is nullptr"));
  EXPECT_EQ(evaluate(0.1f), 0.0f);
  EXPECT_TRUE(logged(capture, "currentState_ is nullptr"));
}

// A zero-blend exit destroys the state's graph, and with it a nested machine subscribed
// to the same behaviour, while the behaviour is still delivering the event.
TEST_F(StateMachineTest, ZeroBlendExitFromANestedMachineDuringDelivery) {
  // Both machines react to "leave", and the graph of the state "outer" is the inner machine
  // itself. The outer exit therefore destroys a machine that listens for the very event being
  // delivered.
  behavior = Behavior::create(buildBehaviorDefFromJson(R"({"graphs": [
      {"type": "stateMachine", "startingState": "outer",
       "states": [{"name": "outer", "graph": "inner"}, {"name": "done", "graph": "gb"}],
       "transitions": [{"from": "outer", "to": "done", "event": "leave", "blendTimeSec": 0}]},
      {"type": "stateMachine", "name": "inner", "startingState": "x",
       "states": [{"name": "x", "graph": "gx"}, {"name": "y", "graph": "gb"}],
       "transitions": [{"from": "x", "to": "y", "event": "leave", "blendTimeSec": 0}]},
      {"type": "dataflow", "name": "gb", "nodes": [], "links": []},
      {"type": "dataflow", "name": "gx", "nodes": [], "links": []}]})"),
                              {});
  ASSERT_NE(behavior, nullptr);
  node = machineNodeOf(*behavior->mainGraph()->definition());
  evaluate(0.0f);
  ASSERT_NE(currentGraph(), nullptr);
  // Only the lifetime matters, so a weak pointer to void will do. Checking that it is alive first
  // gives meaning to its expiry later.
  std::weak_ptr<void> nested = currentGraph()->behaviorContext();
  ASSERT_FALSE(nested.expired());
  // Goes through the behaviour and not through send, because the removal of a listener in the
  // middle of the delivery is the point here.
  EXPECT_TRUE(behavior->handle(events::Event(eventId("leave"))));
  EXPECT_TRUE(nested.expired());
  EXPECT_EQ(current(), "done");
  EXPECT_FALSE(send("leave")) << "the new state has no way out";
}

}  // namespace
