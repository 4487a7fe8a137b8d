/*
 * Drives a small animation state machine by hand and checks which states are active, how much each
 * one weighs, and which events it sends. The fixture builds a four-state definition, and each test
 * adds its own transitions to it before start() wraps the definition and the context in a layer.
 * From there a test queues requests, calls step() to let them act, and reads the active states,
 * the blended x of joint 1, or the events gathered by the sink. Each state's number is also its
 * clip's x, so poses and event records can be compared directly.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../../support/initialize_info.h"
#include "animation/pose.h"
#include "animation/pose_pool.h"
#include "animation/state_machine/anim_state_layer.h"
#include "animation/state_machine/anim_state_machine_def.h"
#include "animation/state_machine/anim_tree_context.h"
#include "animation/state_machine/state_machine_ids.h"
#include "system/system_lifecycle.h"
#include "core/events/event_declaration.h"
#include "core/events/event_sink.h"
#include "core/events/event_system.h"
#include "state_machine_fixtures.h"

namespace {

using animation::AnimStateMachineDef;
using animation::AnimStateMachineInstance;
using animation::stateMachineStringId;

// Both event declarations use this payload type, which has to agree with the type that the sink
// casts to.
constexpr dyno::SystemTypeId kPayload = events::cppPayloadTypeId(events::CppPayloadType::StateTransitionInfo);

std::uint64_t id(const char* name) { return stateMachineStringId(name); }

// States "A" to "D", each playing a clip that puts joint 1 at x = 1, 2, 3, 4; "A" has a
// 2 s phase clip.
struct StateMachine : ::testing::Test {
  // The avatar system comes up before anything subscribes. The eventId() calls also run ahead of
  // the subscriptions, which take the ids through id().
  StateMachine() {
    kyxAvatar2InitializeInfo info = test_support::initializeInfo(6);
    info.flags = kyxAvatar2InitializeFlags_NoMainThreadCheck;
    EXPECT_EQ(avatarSystem::initialize(info), kyxAvatar2Result_Success);
    const char* names[] = {"A", "B", "C", "D"};
    for (int i = 0; i < 4; ++i) {
      const float x = static_cast<float>(i + 1);
      assets->clips[names[i]] = animation_test::sweep(1, x, x, 2.0f);
      animation::AnimStateDef& state = definition->states[id(names[i])];
      state.name = id(names[i]);
      auto clip = std::make_unique<animation::AnimNodeClipDef>();
      clip->animName = names[i];
      state.tree = std::move(clip);
    }
    definition->states[id("A")].phaseAnimName = "A";
    definition->initialState = id("A");
    started.eventId();
    finished.eventId();
    EXPECT_TRUE(events::subscribe(started.id(), &sink));
    EXPECT_TRUE(events::subscribe(finished.id(), &sink));
  }
  // The sink is a member and outlives this body, but it is detached here first, while the event
  // system is still running; only then does the system shut down.
  ~StateMachine() override {
    events::unsubscribe(started.id(), &sink);
    events::unsubscribe(finished.id(), &sink);
    avatarSystem::shutdown();
  }

  // Transitions with the same source and name collect in one group, in call order. The returned
  // reference points into that group, so finish with it before adding another to the same group,
  // since growth can move the elements.
  animation::AnimTransitionDef& transition(const char* from, const char* name, const char* to, float blendTime) {
    auto& group = definition->states[id(from)].transitions[id(name)];
    animation::AnimTransitionDef& added = group.emplace_back();
    added.name = id(name);
    added.destState = id(to);
    added.blendTime = blendTime;
    return added;
  }
  // Replaces the layer, which ends the previous instance: a reference from an earlier start() must
  // not be used afterwards. Changes to the context pointer count only if they are made before this
  // call.
  AnimStateMachineInstance& start() {
    layer = std::make_unique<animation::AnimStateLayer>(0, 1, definition, context);
    return layer->instance();
  }
  // The flags are cleared first, so the mask of joint 1 shows whether this evaluation wrote it.
  // Without a write the result is NaN, which keeps "nothing active" apart from a real x of 0.
  float evaluateX() {
    pose.clearFlags();
    layer->instance().evaluate(nullptr, pose, pool);
    return pose.setMask.jointMask[1] ? pose.jointTransforms[1].translation.x : std::nanf("");
  }
  // Gives events in arrival order, S for started and F for finished, each with its state number: B
  // starting and A finishing reads "S2 F1 ".
  std::string seenText() {
    std::string text;
    for (const auto& [event, state] : seen) text += (event == started.id() ? "S" : "F") + std::to_string(state) + " ";
    return text;
  }
  // The position of a record among the active states, or -1.
  int slotOf(const animation::AnimStateInstance* record) const {
    // Compares addresses rather than names, because two active records can belong to the same
    // state.
    const auto& active = layer->instance().activeStates();
    for (std::size_t i = 0; i < active.size(); ++i)
      if (active[i].get() == record) return static_cast<int>(i);
    return -1;
  }

  // Declaration order matters from here on: the context is built from the assets, and the pool and
  // pose from the rig. The layer comes after the definition and context, so it is destroyed before
  // them.
  std::shared_ptr<AnimStateMachineDef> definition = std::make_shared<AnimStateMachineDef>();
  std::shared_ptr<animation_test::NamedAssets> assets = std::make_shared<animation_test::NamedAssets>();
  std::shared_ptr<animation::AnimTreeContext> context = std::make_shared<animation::AnimTreeContext>(assets);
  std::unique_ptr<animation::AnimStateLayer> layer;
  std::shared_ptr<animation::Hierarchy> rig = animation_test::smallRig();
  animation::PosePool pool{rig};
  animation::Pose pose{rig};
  events::EventDeclaration started{"OnStateTransitionStarted", kPayload};
  events::EventDeclaration finished{"OnStateTransitionFinished", kPayload};
  // Event and the state's name (its clip's x) of every event seen.
  std::vector<std::pair<events::EventId, int>> seen;
  std::vector<animation::events::StateTransitionInfo> infos;
  // Appends to infos and seen together, so the same index in both describes one event. A state
  // outside A to D would be recorded as 0, and a payload of another type makes the any_cast throw.
  events::EventFunctionSink sink{[this](const events::Event& event) {
    auto info = std::any_cast<animation::events::StateTransitionInfo>(event.payload);
    infos.push_back(info);
    int name = 0;
    for (const char* n : {"A", "B", "C", "D"})
      if (info.state->definition->name == id(n)) name = n[0] - 'A' + 1;
    seen.emplace_back(event.id, name);
    return true;
  }};
};

TEST_F(StateMachine, EntersTheInitialStateInTheFirstStep) {
  AnimStateMachineInstance& machine = start();
  EXPECT_TRUE(machine.activeStates().empty());
  EXPECT_TRUE(std::isnan(evaluateX()));  // nothing active: the output's flags are cleared
  machine.step(0.1f);
  // Entering the initial state is announced like a transition, with both events naming A.
  EXPECT_EQ(seenText(), "S1 F1 ");
  ASSERT_EQ(machine.activeStates().size(), 1u);
  EXPECT_EQ(machine.activeStates()[0]->weight, 1.0f);
  EXPECT_FLOAT_EQ(evaluateX(), 1.0f);
}

TEST_F(StateMachine, DropsUnknownRequestsAndTakesQueuedOnesInOrder) {
  transition("A", "go", "B", 0.2f);
  AnimStateMachineInstance& machine = start();
  machine.step(0.1f);
  // Neither name exists in the definition, so the step that takes these requests leaves A as the
  // single active state.
  machine.requestTransition(id("nowhere"));
  machine.requestFadeToState(id("Z"), 0.1f);
  machine.step(0.1f);
  ASSERT_EQ(machine.activeStates().size(), 1u);
  machine.requestTransition(id("go"));
  machine.requestFadeToState(id("C"), 0.2f);
  EXPECT_EQ(machine.activeStates().size(), 1u);  // nothing acts before the next step
  // One step takes both requests. "go" is defined on A alone, so it has to be handled while A is
  // still current; the fade to C then goes on top. The newest state sits at index 0, giving C, B,
  // A.
  machine.step(0.05f);
  ASSERT_EQ(machine.activeStates().size(), 3u);
  EXPECT_EQ(machine.activeStates()[0]->definition->name, id("C"));
  EXPECT_EQ(machine.activeStates()[1]->definition->name, id("B"));

  machine.requestFadeToState(id("D"), 0.0f);  // blend time 0 replaces everything at once
  machine.step(0.05f);
  ASSERT_EQ(machine.activeStates().size(), 1u);
  EXPECT_FLOAT_EQ(evaluateX(), 4.0f);
}

TEST_F(StateMachine, CrossFadesWithSmoothstepAndAnnouncesBothEventsAtTheStart) {
  transition("A", "go", "B", 0.5f);
  AnimStateMachineInstance& machine = start();
  machine.step(0.1f);
  seen.clear();
  infos.clear();
  machine.requestTransition(id("go"));
  // Smoothstep 3t² - 2t³ over 0.5 s in steps of 0.1 s: the first step has t = 0.2 and gives 0.12 -
  // 0.016 = 0.104, and t = 0.4 gives 0.48 - 0.128 = 0.352.
  const float weights[] = {0.104f, 0.352f, 0.648f, 0.896f, 1.0f};
  for (int i = 0; i < 5; ++i) {
    machine.step(0.1f);
    EXPECT_NEAR(machine.activeStates()[0]->weight, weights[i], 1e-3f) << i;
    if (i == 0) {
      EXPECT_EQ(seenText(), "S2 F1 ");  // the finished event names the old state
      // A at x = 1 with weight 0.896 and B at x = 2 with 0.104 blend to 1.104.
      EXPECT_NEAR(evaluateX(), 1.0f + weights[0], 1e-3f);
    }
    // The old state stays active through four steps and is dropped in the fifth, when the new one
    // reaches full weight.
    EXPECT_EQ(machine.activeStates().size(), i < 4 ? 2u : 1u) << i;
  }
  EXPECT_EQ(seenText(), "S2 F1 ");
  EXPECT_EQ(infos[0].blendTime, 0.5f);
  EXPECT_EQ(infos[1].blendTime, 0.0f);
}

TEST_F(StateMachine, AutoTransitionsFireOnPhase) {
  animation::AnimTransitionDef& atEnd = transition("A", "auto", "B", 0.0f);
  // The bounds are inclusive: a range from 1 to 1 still matches a phase of exactly 1. With the 2 s
  // phase clip, each 0.5 s step adds 0.25, so three steps stay below it and the fourth fires.
  atEnd.conditions.push_back({1.0f, 1.0f, id("phase")});
  AnimStateMachineInstance& machine = start();
  const float phases[] = {0.25f, 0.5f, 0.75f};
  for (float phase : phases) {
    machine.step(0.5f);
    EXPECT_FLOAT_EQ(machine.activeStates()[0]->phase, phase);
  }
  machine.step(0.5f);
  ASSERT_EQ(machine.activeStates().size(), 1u);
  EXPECT_EQ(machine.activeStates()[0]->definition->name, id("B"));
  EXPECT_EQ(machine.activeStates()[0]->phase, 0.0f);  // advanced by the overflow, 0 s

  // Once at its end, a state keeps phase 1 and hands on half a second each step.
  definition->states[id("A")].transitions.clear();
  // Six steps make 3 s, more than the 2 s clip, so the phase must have been held at 1. The further
  // advance() uses none of its time and returns all 0.5 s.
  auto& stays = start();
  for (int i = 0; i < 6; ++i) stays.step(0.5f);
  EXPECT_EQ(stays.activeStates()[0]->phase, 1.0f);
  EXPECT_FLOAT_EQ(stays.activeStates()[0]->advance(0.5f), 0.5f);
}

TEST_F(StateMachine, StartBlendEarlyTestsThePhaseAtTheEndOfTheFade) {
  animation::AnimTransitionDef& early = transition("A", "auto", "B", 0.5f);
  early.startBlendEarly = true;
  early.conditions.push_back({0.9f, 3.4028235e38f, id("phase")});
  AnimStateMachineInstance& machine = start();
  int firedAt = 0;
  // Each step adds 0.25 / 2 = 0.125 to the phase: five steps reach 0.625, short of 0.65, and six
  // reach 0.75. If nothing fires within eight steps, firedAt stays 0 and the check fails.
  for (int stepCount = 1; stepCount <= 8 && firedAt == 0; ++stepCount) {
    machine.step(0.25f);
    if (machine.activeStates()[0]->definition->name == id("B")) firedAt = stepCount;
  }
  EXPECT_EQ(firedAt, 6);  // at phase 0.75, the first past 0.65 (0.65 + 0.5 s / 2 s = 0.9); else at 1
}

TEST_F(StateMachine, ConditionsTestParametersInDocumentOrder) {
  const std::uint64_t speed = id("speed");
  // All three share the source and the name, so they form one group, and the first whose
  // conditions hold is taken. D has no condition and catches what B and C refuse.
  transition("A", "go", "B", 0.0f).conditions.push_back({1.0f, 2.0f, speed});
  transition("A", "go", "C", 0.0f).conditions.push_back({-3.4028235e38f, 3.4028235e38f, speed});
  transition("A", "go", "D", 0.0f);
  // With set false, the parameter is never written to the context, and speed then serves only as
  // the label of a failure.
  struct Case {
    float speed;
    bool set;
    std::uint64_t destination;
  } cases[] = {
      {0.0f, false, id("C")},  // never set: tests 0
      {1.5f, true, id("B")},
      {2.0f, true, id("B")},
      {std::numeric_limits<float>::infinity(), true, id("D")},
      {std::nanf(""), true, id("D")},
  };
  for (const Case& c : cases) {
    // A new context for each case keeps the previous speed from carrying over. It is replaced
    // before start(), which hands it to the layer. Speed 2 fits both B and C, and B wins by order;
    // infinity lies above C's largest finite bound, and NaN lies in no range.
    context = std::make_shared<animation::AnimTreeContext>(assets);
    if (c.set) context->setFloatParameter(speed, c.speed);
    AnimStateMachineInstance& machine = start();
    machine.step(0.1f);
    machine.requestTransition(id("go"));
    machine.step(0.1f);
    EXPECT_EQ(machine.activeStates()[0]->definition->name, c.destination) << c.speed;
  }
}

TEST_F(StateMachine, TransitionToTheCurrentStateFadesFromAFreshRecord) {
  transition("A", "again", "A", 0.2f);
  AnimStateMachineInstance& machine = start();
  machine.step(0.1f);
  // The raw pointer stays usable after the request because the old record remains active during
  // the fade; the step covers only 0.1 s of its 0.2 s.
  const animation::AnimStateInstance* first = machine.activeStates()[0].get();
  machine.requestTransition(id("again"));
  machine.step(0.1f);
  ASSERT_EQ(machine.activeStates().size(), 2u);
  EXPECT_NE(machine.activeStates()[0].get(), first);
  EXPECT_EQ(slotOf(first), 1);
  // The new record has seen one 0.1 s step of a 2 s clip, so 0.05. The old one keeps advancing
  // while it fades out: two steps, 0.1.
  EXPECT_FLOAT_EQ(machine.activeStates()[0]->phase, 0.05f);  // started at 0, then stepped once
  EXPECT_FLOAT_EQ(first->phase, 0.1f);
}

}  // namespace
