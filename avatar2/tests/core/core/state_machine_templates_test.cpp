/*
 * Runs state machines made of callback states and always-allowed transitions, and compares the
 * calls they make with an expected order. The machine holds the states and transitions; an
 * Instance goes through them, with start() entering the starting state, onEvent() taking a
 * transition and update() moving a timed one forward. The second test runs a machine without
 * states and checks the errors it logs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "log_capture.h"
#include "core/strategy.h"

namespace {

using statemachine::AlwaysAllowTransitionStrategy;
using statemachine::CallbackStateStrategy;
using Algorithm = statemachine::DefaultTransitionAlgorithm<CallbackStateStrategy, AlwaysAllowTransitionStrategy, 1>;
using Machine = statemachine::StateMachine<CallbackStateStrategy, AlwaysAllowTransitionStrategy, Algorithm>;
using Instance = statemachine::StateMachineInstance<CallbackStateStrategy, AlwaysAllowTransitionStrategy, Algorithm>;

constexpr events::EventId kGo = 11;
constexpr events::EventId kBack = 12;

// Two callback states that write what happens to them into one journal.
struct Journal {
  std::vector<std::string> entries;
  CallbackStateStrategy::Definition state(const std::string& name) {
    // The callbacks are enter, update and exit, in that order. They keep a pointer to the journal,
    // so it must outlive the machine's use.
    return {[this, name](statemachine::IStateMachineInstance&, const events::Event* event) {
              entries.push_back("enter " + name + (event != nullptr ? " on event" : ""));
            },
            [this, name](statemachine::IStateMachineInstance&, const CallbackStateStrategy::Seconds&, float weight) {
              // Cuts the text after one decimal without rounding: 0.2 is written as 0.200000 and
              // kept as "0.2".
              entries.push_back(name + " " + std::to_string(weight).substr(0, 3));
            },
            [this, name](statemachine::IStateMachineInstance&, const events::Event* event) {
              entries.push_back("exit " + name + (event != nullptr ? " on event" : ""));
            }};
  }
};

TEST(StateMachineTemplatesTest, TimedAndImmediateTransitionsCallTheirStates) {
  Journal journal;
  auto machine = Machine::create(1, [&](Instance&, const events::Event*) { journal.entries.push_back("start"); });
  auto* a = machine->addState(2, journal.state("a"));
  auto* b = machine->addStartingState(3, journal.state("b"));
  b->addTransition(kGo, a, 0.5f);
  a->addTransition(kBack, b, 0.0f);
  EXPECT_EQ(a->addTransition(kGo, a, 1.0f)->target, nullptr) << "a state's own target is dropped";

  Instance instance(machine);
  instance.start();
  EXPECT_EQ(journal.entries, (std::vector<std::string>{"start", "enter b"}));
  journal.entries.clear();
  EXPECT_TRUE(instance.onEvent(events::Event(kGo)));
  // The transition takes 0.5 s, so each step of 0.1 s moves 0.1 / 0.5 = 0.2 of the weight from b
  // to a. The fifth step brings a to 1.0 and exits b, without an event because time ended the
  // transition.
  for (int i = 0; i < 5; ++i) instance.update(0.1f);
  EXPECT_EQ(journal.entries, (std::vector<std::string>{"enter a on event", "a 0.2", "b 0.8", "a 0.4", "b 0.6", "a 0.6",
                                                       "b 0.4", "a 0.8", "b 0.2", "exit b", "a 1.0"}));
  journal.entries.clear();
  EXPECT_FALSE(instance.onEvent(events::Event(kGo))) << "a transition without a target never fires";
  // With a duration of zero there is no blend: the exit carries the event too, and the next update
  // shows b alone at full weight.
  EXPECT_TRUE(instance.onEvent(events::Event(kBack)));
  instance.update(0.1f);
  EXPECT_EQ(journal.entries, (std::vector<std::string>{"enter b on event", "exit a on event", "b 1.0"}));
}

TEST(StateMachineTemplatesTest, MachineWithoutStatesLogsAtEveryStep) {
  LogCapture capture;
  Instance instance(Machine::create(1));
  instance.start();
  EXPECT_FALSE(instance.update(0.1f));
  EXPECT_FALSE(instance.onEvent(events::Event(kGo)));
  std::vector<std::string> errors;
  for (const LogCapture::Line& line : capture.lines())
    if (line.level == logger::Level::Error) errors.push_back(line.text);
  // One error for each of the three calls, in call order.
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_NE(errors[0].find("startingState is nullptr"), std::string::npos);
  EXPECT_NE(errors[2].find("currentState_ is nullptr"), std::string::npos);
}

}  // namespace
