/*
 * Feeds JSON text to the state machine loader and checks either the definition it returns or the
 * errors it logs when it returns null. State, transition and parameter names come back as ids from
 * stateMachineStringId, while clip and mask names stay strings. Failure tests capture the log
 * around each load and compare the messages in order, since a nested fault is reported once per
 * enclosing level. The last test covers the wrapper that turns the same text into a named asset
 * item.
 */
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "log_capture.h"
#include "animation/state_machine/anim_state_machine_def.h"
#include "animation/state_machine/anim_state_machine_json.h"
#include "animation/state_machine/state_machine_ids.h"
#include "assets/animation_items.h"

namespace {

using animation::stateMachineStringId;

// Passes the length explicitly, so the loader never depends on a terminating zero.
std::unique_ptr<animation::AnimStateMachineDef> load(const std::string& text) {
  return animation::loadAnimStateMachineJson(text.data(), text.size());
}

// The messages at error level and above, without their source.
std::vector<std::string> errorsOf(LogCapture& log) {
  std::vector<std::string> texts;
  // Messages stay in logging order. A line reads "source::message" and is cut after its first
  // "::", so each logged error must contain one.
  for (const auto& line : log.lines())
    if (line.level >= logger::Level::Error) texts.push_back(line.text.substr(line.text.find("::") + 2));
  return texts;
}

// Holds each node type, a transition with nothing optional beside one with everything, two
// transitions of one name and two states of one name, so defaults and duplicates are covered by a
// single load.
constexpr const char* kFull = R"({
  "initialState": "idle",
  "states": [
    {"name": "idle", "phaseAnimName": "idleAnim", "phaseParameter": "p", "speedParameter": "s",
     "phaseAnimNameParameter": "pn",
     "tree": {"type": "blend", "blendWeightParameter": "speaking", "blendWeight": 0.5,
              "left": {"type": "clip", "animName": "moodAnim", "rate": 2, "rateParameter": "r"},
              "right": {"type": "mask", "maskName": "face", "maskNameParameter": "m",
                        "child": {"type": "clip", "animNameParameter": "n", "phaseParameter": "ph"}}},
     "transitions": [
       {"name": "changeMood", "destState": "happy"},
       {"name": "changeMood", "destState": "sad", "blendTime": 0, "startPhase": 0.5, "startBlendEarly": true,
        "conditions": [{"parameterName": "mood", "minValue": 1, "maxValue": 2}, {"parameterName": "x"}]}
     ]},
    {"name": "happy", "tree": {"type": "clip", "animName": "one"}},
    {"name": "happy", "tree": {"type": "clip", "animName": "two"}, "phaseAnimName": null}
  ]
})";

TEST(StateMachineJson, ReadsEveryFieldWithItsDefaults) {
  auto def = load(kFull);
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(def->initialState, stateMachineStringId("idle"));
  // Three states are written but two share the name "happy", so two remain.
  ASSERT_EQ(def->states.size(), 2u);
  const animation::AnimStateDef& idle = def->states.at(stateMachineStringId("idle"));
  EXPECT_EQ(idle.name, stateMachineStringId("idle"));
  EXPECT_EQ(idle.phaseAnimName, "idleAnim");
  EXPECT_EQ(idle.phaseParameter, stateMachineStringId("p"));
  EXPECT_EQ(idle.speedParameter, stateMachineStringId("s"));
  EXPECT_EQ(idle.phaseAnimNameParameter, stateMachineStringId("pn"));

  // A dynamic_cast to a reference throws on a mismatch, so a node parsed as the wrong type fails
  // the test here and is never read as something else.
  const auto& blend = dynamic_cast<const animation::AnimNodeBlendDef&>(*idle.tree);
  EXPECT_EQ(blend.blendWeight, 0.5f);
  EXPECT_EQ(blend.blendWeightParameter, stateMachineStringId("speaking"));
  const auto& left = dynamic_cast<const animation::AnimNodeClipDef&>(*blend.left);
  EXPECT_EQ(left.animName, "moodAnim");
  EXPECT_EQ(left.rate, 2.0f);
  EXPECT_EQ(left.rateParameter, stateMachineStringId("r"));
  // A parameter missing from the text stays empty and does not become the id of an empty name.
  EXPECT_FALSE(left.phaseParameter);
  const auto& mask = dynamic_cast<const animation::AnimNodeMaskDef&>(*blend.right);
  EXPECT_EQ(mask.maskName, "face");
  EXPECT_EQ(mask.maskNameParameter, stateMachineStringId("m"));
  const auto& inner = dynamic_cast<const animation::AnimNodeClipDef&>(*mask.child);
  // The inner clip names only a parameter, so its fixed name stays empty; a clip needs neither of
  // them to load.
  EXPECT_FALSE(inner.animName);
  EXPECT_EQ(inner.animNameParameter, stateMachineStringId("n"));
  EXPECT_EQ(inner.phaseParameter, stateMachineStringId("ph"));
  EXPECT_EQ(inner.rate, 1.0f);

  const auto& group = idle.transitions.at(stateMachineStringId("changeMood"));
  ASSERT_EQ(group.size(), 2u);  // both kept, in document order
  EXPECT_EQ(group[0].destState, stateMachineStringId("happy"));
  // The first transition leaves out its blend time and gets 0.2. The second writes 0 explicitly,
  // which must stay 0 and not be taken for a missing value.
  EXPECT_EQ(group[0].blendTime, 0.2f);
  EXPECT_FALSE(group[0].startBlendEarly);
  EXPECT_TRUE(group[0].conditions.empty());
  EXPECT_EQ(group[1].blendTime, 0.0f);
  EXPECT_EQ(group[1].startPhase, 0.5f);
  EXPECT_TRUE(group[1].startBlendEarly);
  ASSERT_EQ(group[1].conditions.size(), 2u);
  EXPECT_EQ(group[1].conditions[0].parameter, stateMachineStringId("mood"));
  EXPECT_EQ(group[1].conditions[0].minValue, 1.0f);
  EXPECT_EQ(group[1].conditions[0].maxValue, 2.0f);
  // Absent bounds become the lowest and highest finite float, so a condition with no limits still
  // has a usable range.
  EXPECT_EQ(group[1].conditions[1].minValue, -3.4028235e38f);
  EXPECT_EQ(group[1].conditions[1].maxValue, 3.4028235e38f);

  // The later of two states with one name replaces the earlier one entirely.
  const animation::AnimStateDef& happy = def->states.at(stateMachineStringId("happy"));
  EXPECT_EQ(dynamic_cast<const animation::AnimNodeClipDef&>(*happy.tree).animName, "two");
  // An explicit null in this optional field counts as absent. In a required field such as
  // initialState null is an error, as the failure cases show.
  EXPECT_FALSE(happy.phaseAnimName);

  // An empty state list is accepted, and so is an initial state that names no listed state.
  auto empty = load(R"({"initialState": "x", "states": []})");
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(empty->states.empty());
}

// The innermost fault is logged first, then each enclosing field. A bad blendTime, for example,
// gives three messages: the field itself, 'transitions', then 'states'.
TEST(StateMachineJson, ReportsFailuresAsChainsFromTheInnermostField) {
  const std::string kField = "Failed to parse field ";
  // The expected lists also fix how far parsing goes on. A bad initialState does not stop 'states'
  // from being read, but the first bad state ends the list, so the stray 7 in the last case adds
  // no message. A missing 'left' is reported twice: as a node without a type, then as a missing
  // field.
  struct Case {
    const char* text;
    std::vector<std::string> messages;
  } cases[] = {
      {R"({"initialState": "a", "states": [{"name": "a", "tree": {"type": "clip"},
          "transitions": [{"name": "t", "destState": "a", "blendTime": "slow"}]}]})",
       {kField + "'blendTime' in type Transition. Expected number got string",
        kField + "'transitions' in type State", kField + "'states' in type AnimStateMachine"}},
      {R"({"initialState": "a", "states": [{"name": "a", "tree": {"type": "Clip"}}]})",
       {"Unknown node type. Expected (clip|blend), got 'Clip'", kField + "'tree' in type State",
        kField + "'states' in type AnimStateMachine"}},
      {R"({"initialState": "a", "states": [{"name": "a", "tree": {"type": "clip"},
          "transitions": [{"name": "t", "destState": "a", "startBlendEarly": 1}]}]})",
       {kField + "'startBlendEarly' in type Transition. Expected boolean got number",
        kField + "'transitions' in type State", kField + "'states' in type AnimStateMachine"}},
      {R"([1, 2])",
       {kField + "'initialState' in type AnimStateMachine. Field is missing",
        kField + "'states' in type AnimStateMachine. Field is missing"}},
      {R"({"initialState": null, "states": [{"name": "a", "tree": {"animName": "x"}}]})",
       {kField + "'initialState' in type AnimStateMachine. Expected string got null",
        kField + "'type' in type AnimNode. Field is missing", kField + "'tree' in type State",
        kField + "'states' in type AnimStateMachine"}},
      {R"({"initialState": "a", "states": [{"name": "a", "tree": {"type": "blend", "right": {"type": "clip"}}}]})",
       {kField + "'type' in type AnimNode. Field is missing", kField + "'left' in type BlendNode. Field is missing",
        kField + "'tree' in type State", kField + "'states' in type AnimStateMachine"}},
      {R"({"initialState": "a", "states": [{"name": 3, "tree": {"type": "mask", "child": {"type": "clip"}}}, 7]})",
       {kField + "'name' in type State. Expected string got number", kField + "'states' in type AnimStateMachine"}},
  };
  for (const Case& c : cases) {
    // A new capture for each case keeps one case's messages out of the next comparison.
    LogCapture log;
    EXPECT_EQ(load(c.text), nullptr) << c.text;
    // Whole lists are compared, so an extra, missing or reordered message fails.
    EXPECT_EQ(errorsOf(log), c.messages) << c.text;
  }
}

// These texts fail before any field is looked at, so a single message with a line number replaces
// the chain. A repeated key is refused on the line where it recurs, and a bare string is refused
// although it is a complete JSON value.
TEST(StateMachineJson, RefusesTextThatDoesNotParse) {
  struct Case {
    std::string text;
    const char* message;
  } cases[] = {
      {"{\"initialState\": \"a\",\n \"states\": [], \"states\": []}", "Failed to parse json at line: 2:"},
      {"{\"initialState\": ", "Failed to parse json at line: 1:"},
      {"\"text\"", "Failed to parse json at line: 1:"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    EXPECT_EQ(load(c.text), nullptr) << c.text;
    // Fatal on purpose: the next check indexes the first message, which must exist.
    ASSERT_EQ(errorsOf(log).size(), 1u) << c.text;
    // rfind with position 0 tests for a prefix, so whatever follows the line number is left open.
    EXPECT_EQ(errorsOf(log)[0].rfind(c.message, 0), 0u) << errorsOf(log)[0];
  }
  // A null pointer with zero length returns null as well.
  EXPECT_EQ(animation::loadAnimStateMachineJson(nullptr, 0), nullptr);
  // Only the given length is read: no terminating zero is needed.
  const std::string padded = std::string(R"({"initialState": "a", "states": []})") + "garbage";
  // "garbage" has seven characters, so the length passed ends exactly at the closing brace.
  EXPECT_NE(animation::loadAnimStateMachineJson(padded.data(), padded.size() - 7), nullptr);
}

// The name and asset id are passed through to the item unchanged. Text that does not parse yields
// no item at all, not an item with an empty definition.
TEST(StateMachineJson, WrapsTheDefinitionInAnItem) {
  const std::string text = R"({"initialState": "a", "states": []})";
  auto item = animation::parseAnimStateMachineDef(text.data(), text.size(), "mood", 42);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->name(), "mood");
  EXPECT_EQ(item->assetId(), 42u);
  ASSERT_NE(item->definition(), nullptr);
  EXPECT_EQ(item->definition()->initialState, stateMachineStringId("a"));
  EXPECT_EQ(animation::parseAnimStateMachineDef("{", 1, "mood", 43), nullptr);
}

}  // namespace
