/*
 * Turns the JSON text of a state machine into a definition, going down from the root through
 * states and transitions to conditions and tree nodes. Each reader function puts an ObjectReader
 * around its value, names the fields it wants and asks ok() before it answers, so several bad
 * fields of one object are reported in one go. A failure climbs: a bad condition fails its
 * transition, that fails the state, and the load answers null rather than half a machine.
 */
#include "animation/state_machine/anim_state_machine_json.h"

#include <jansson.h>

#include <functional>
#include <optional>
#include <string>

#include "animation/state_machine/anim_state_machine_def.h"
#include "animation/state_machine/state_machine_ids.h"
#include "core/jansson_allocator.h"
#include "core/json_convert.h"
#include "core/profiling/source_log.h"
#include "assets/animation_items.h"

namespace animation {
namespace {

using Convert = std::function<bool(const json_t*)>;

// Reads the fields of one object of a named type. A failing field logs and makes the
// object fail, and the remaining fields are still read.
class ObjectReader {
 public:
  ObjectReader(const json_t* object, const char* typeName) : object_(object), typeName_(typeName) {}

  // Optional fields that are absent or null keep their defaults.
  void field(const char* key, JsonConvert::Type expected, bool required, const Convert& convert) {
    const json_t* value = lookUp(key);
    if ((value == nullptr || json_is_null(value)) && !required) return;
    if (JsonConvert::typeOf(value) != expected) {
      fail(value, key, expected);
      return;
    }
    if (!convert(value)) fail(value, key, expected);
  }
  // A node field: the node reader sees even a missing value, so that its own message
  // comes first.
  template <typename Node>
  void node(const char* key, std::unique_ptr<Node>& out);

  void text(const char* key, bool required, std::string& out) {
    field(key, JsonConvert::String, required, [&](const json_t* v) { return JsonConvert::readString(v, out); });
  }
  void optionalText(const char* key, std::optional<std::string>& out) {
    // Emplaced only once the type fits, so an absent name stays distinct from an empty one.
    field(key, JsonConvert::String, false, [&](const json_t* v) { return JsonConvert::readString(v, out.emplace()); });
  }
  void id(const char* key, std::uint64_t& out) {
    field(key, JsonConvert::String, true, [&](const json_t* v) { return storeId(v, out); });
  }
  void optionalId(const char* key, std::optional<std::uint64_t>& out) {
    field(key, JsonConvert::String, false, [&](const json_t* v) { return storeId(v, out.emplace()); });
  }
  void number(const char* key, float& out) {
    // An absent number leaves the definition's own default, such as 0.2 for a transition's
    // blendTime.
    field(key, JsonConvert::Number, false, [&](const json_t* v) { return JsonConvert::readFloat(v, out); });
  }
  void boolean(const char* key, bool& out) {
    field(key, JsonConvert::Boolean, false, [&](const json_t* v) { return JsonConvert::readBool(v, out); });
  }
  // Elements in order; the first one that fails fails the array.
  template <typename Element>
  void array(const char* key, bool required, const std::function<bool(const json_t*, Element&)>& convert,
             std::vector<Element>& out) {
    field(key, JsonConvert::Array, required, [&](const json_t* v) {
      for (std::size_t i = 0; i < json_array_size(v); ++i) {
        // Built in place, so a failed element stays in the vector; the false answer then makes the
        // whole load fail, and the vector is dropped.
        if (!convert(json_array_get(v, i), out.emplace_back())) return false;
      }
      return true;
    });
  }

  bool ok() const { return ok_; }
  // A value that is no object answers null for each key, so required fields fail and optional ones
  // pass as absent.
  const json_t* lookUp(const char* key) const { return json_is_object(object_) ? json_object_get(object_, key) : nullptr; }

 private:
  static bool storeId(const json_t* value, std::uint64_t& out) {
    std::string name;
    if (!JsonConvert::readString(value, name)) return false;
    out = stateMachineStringId(name);
    return true;
  }
  void fail(const json_t* value, const char* key, JsonConvert::Type expected) {
    JsonConvert::reportFieldError(value, key, typeName_, expected);
    ok_ = false;
  }

  const json_t* object_;
  const char* typeName_;
  bool ok_ = true;
};

// Declared ahead because nodes nest: blend and mask nodes read their children through it.
std::unique_ptr<AnimNodeBaseDef> readNode(const json_t* value);

// Has no optional form: a missing or null child fails the parent, so a state needs a tree and a
// blend both its sides.
template <typename Node>
void ObjectReader::node(const char* key, std::unique_ptr<Node>& out) {
  const json_t* value = lookUp(key);
  out = readNode(value);
  if (!out) fail(value, key, JsonConvert::Object);
}

std::unique_ptr<AnimNodeBaseDef> readClipNode(const json_t* value) {
  auto clip = std::make_unique<AnimNodeClipDef>();
  ObjectReader reader(value, "ClipNode");
  reader.optionalText("animName", clip->animName);
  reader.optionalId("animNameParameter", clip->animNameParameter);
  reader.optionalId("rateParameter", clip->rateParameter);
  reader.optionalId("phaseParameter", clip->phaseParameter);
  reader.number("rate", clip->rate);
  if (!reader.ok()) return {};
  return clip;
}

std::unique_ptr<AnimNodeBaseDef> readBlendNode(const json_t* value) {
  auto blend = std::make_unique<AnimNodeBlendDef>();
  ObjectReader reader(value, "BlendNode");
  // A failing left side does not keep the right one from being read, so errors in both are logged.
  reader.node("left", blend->left);
  reader.node("right", blend->right);
  reader.optionalId("blendWeightParameter", blend->blendWeightParameter);
  reader.number("blendWeight", blend->blendWeight);
  if (!reader.ok()) return {};
  return blend;
}

std::unique_ptr<AnimNodeBaseDef> readMaskNode(const json_t* value) {
  auto mask = std::make_unique<AnimNodeMaskDef>();
  ObjectReader reader(value, "MaskNode");
  reader.node("child", mask->child);
  reader.optionalText("maskName", mask->maskName);
  reader.optionalId("maskNameParameter", mask->maskNameParameter);
  if (!reader.ok()) return {};
  return mask;
}

// Reads only the type here and hands the same value on to the reader of that type, which wraps it
// again under its own name for messages. The match is exact, so "Clip" is unknown.
std::unique_ptr<AnimNodeBaseDef> readNode(const json_t* value) {
  ObjectReader reader(value, "AnimNode");
  std::string type;
  reader.text("type", true, type);
  if (!reader.ok()) return {};
  if (type == "clip") return readClipNode(value);
  if (type == "blend") return readBlendNode(value);
  if (type == "mask") return readMaskNode(value);
  KYX_LOG_AS(logger::Level::Critical, "JsonConversions", "Unknown node type. Expected (clip|blend), got '%s'",
             type.c_str());
  return {};
}

// With only minValue 0.9 the range is open upwards, to the largest float. The name "phase" becomes
// the id that findTransition tests against the state's phase instead of a parameter.
bool readCondition(const json_t* value, AnimTransitionCondition& condition) {
  ObjectReader reader(value, "TransitionCondition");
  reader.id("parameterName", condition.parameter);
  reader.number("minValue", condition.minValue);
  reader.number("maxValue", condition.maxValue);
  return reader.ok();
}

bool readTransition(const json_t* value, AnimTransitionDef& transition) {
  ObjectReader reader(value, "Transition");
  reader.id("name", transition.name);
  reader.id("destState", transition.destState);
  reader.number("blendTime", transition.blendTime);
  reader.number("startPhase", transition.startPhase);
  reader.boolean("startBlendEarly", transition.startBlendEarly);
  reader.array<AnimTransitionCondition>("conditions", false, readCondition, transition.conditions);
  return reader.ok();
}

bool readState(const json_t* value, AnimStateDef& state) {
  ObjectReader reader(value, "State");
  reader.id("name", state.name);
  reader.node("tree", state.tree);
  reader.optionalId("phaseParameter", state.phaseParameter);
  reader.optionalId("speedParameter", state.speedParameter);
  reader.optionalText("phaseAnimName", state.phaseAnimName);
  reader.optionalId("phaseAnimNameParameter", state.phaseAnimNameParameter);
  std::vector<AnimTransitionDef> transitions;
  reader.array<AnimTransitionDef>("transitions", false, readTransition, transitions);
  // Grouping keeps document order because findTransition takes the first match: "auto", "hit",
  // "auto" gives an auto group of two, the earlier one tried first.
  for (AnimTransitionDef& transition : transitions)
    state.transitions[transition.name].push_back(std::move(transition));
  return reader.ok();
}

bool readStateMachine(const json_t* value, AnimStateMachineDef& definition) {
  ObjectReader reader(value, "AnimStateMachine");
  reader.id("initialState", definition.initialState);
  std::vector<AnimStateDef> states;
  reader.array<AnimStateDef>("states", true, readState, states);
  if (!reader.ok()) return false;
  // Of two states with one name the later replaces the earlier. The key survives the move because
  // an integer id is only copied.
  for (AnimStateDef& state : states) definition.states.insert_or_assign(state.name, std::move(state));
  return true;
}

}  // namespace

std::unique_ptr<AnimStateMachineDef> loadAnimStateMachineJson(const char* text, std::size_t length) {
  // Opened before the first jansson call and closed after json_decref, so the tree is made and
  // freed inside it.
  jansson_allocator::Scope scope;
  json_error_t error;
  // A key given twice in one object is a parse error. The length is passed along, so the text
  // needs no terminating zero.
  json_t* root = json_loadb(text, length, JSON_REJECT_DUPLICATES, &error);
  if (root == nullptr) {
    KYX_LOG_AS(logger::Level::Critical, "JsonLoader", "Failed to parse json at line: %d:%d %s", error.line,
               error.column, error.text);
    return {};
  }
  auto definition = std::make_unique<AnimStateMachineDef>();
  const bool converted = readStateMachine(root, *definition);
  // The definition holds copies, not pointers into the tree, so the tree can go before the result
  // is looked at, and both exits have released it.
  json_decref(root);
  if (!converted) return {};
  return definition;
}

// Null when parsing or conversion failed, which has been logged by then. From here on the
// definition is shared as const, so several layers can run the same one.
std::shared_ptr<asset::AnimStatMachineDefItem> parseAnimStateMachineDef(const char* text, std::size_t length,
                                                                        std::string_view name, std::uint32_t assetId) {
  std::shared_ptr<const AnimStateMachineDef> definition = loadAnimStateMachineJson(text, length);
  if (!definition) return {};
  return std::make_shared<asset::AnimStatMachineDefItem>(std::move(definition), assetId, name);
}

}  // namespace animation
