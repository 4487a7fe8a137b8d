/*
 * Turns behaviour JSON text into an intermediate BehaviorDef. parseBehaviorJson first tries a
 * combined parse and schema check, with a slower road that finds out what is wrong, and then goes
 * over the graphs twice: declareGraph creates them with their ports, and readGraph fills in nodes,
 * links, states and transitions. The split lets a state name a graph that stands later in the
 * array. Nodes wait in the parser's pendingNodes_ until their properties are read, which has to
 * happen before links are resolved. Problems are mostly collected in the parser while reading goes
 * on, so a returned definition can come with errors.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#define FMT_HEADER_ONLY
#include <fmt/format.h>
#include <rapidjson/error/en.h>

#include "behavior/behavior_pose.h"
#include "behavior/json/compiled_json_schema.h"
#include "behavior/data_type.h"
#include "behavior/graph_type_registry.h"
#include "core/json_nesting.h"
#include "behavior/json/json_parser.h"
#include "behavior/json/json_schema.h"
#include "behavior/link_string.h"
#include "core/profiling/source_log.h"
#include "behavior/json/node_property_json.h"
#include "behavior/node_type.h"
#include "behavior/node_type_registry.h"
#include "behavior/same_text.h"
#include "behavior/graph_def/behavior_def.h"

namespace avatar::behavior {

using intermediate::DataflowGraphDef;
using intermediate::GraphDefType;
using intermediate::IGraphDef;
using intermediate::StateMachineDef;

// The two passes over a document's graphs, with the reader's messages.
class BehaviorJsonReader {
 public:
  // Both arguments are held by reference and must outlive the reader.
  BehaviorJsonReader(JsonParser& parser, intermediate::BehaviorDef& behavior) : parser_(parser), behavior_(behavior) {}

  bool readMetadata(const JsonValue& metadata);
  bool declareGraph(const JsonValue& graph);
  bool readGraph(const JsonValue& graph);

 private:
  const JsonValue* optionalMember(const JsonValue& object, std::string_view name, std::string_view type, bool& ok);
  // Whether an element of the named array is an object; an error otherwise.
  bool isObjectIn(const JsonValue& element, const char* arrayName);
  bool readGraphPorts(const JsonValue& ports, IGraphDef& graph, bool inputs);
  bool readDataflowGraph(const JsonValue& object, DataflowGraphDef& graph);
  bool readNode(const JsonValue& object, DataflowGraphDef& graph);
  bool processPendingNodes();
  bool readLinks(const JsonValue& links, DataflowGraphDef& graph);
  bool readStateMachine(const JsonValue& object, StateMachineDef& machine);
  bool readStates(const JsonValue& states, StateMachineDef& machine);
  bool convertLegacyState(StateMachineDef& machine, const JsonValue& state, const std::string& stateName,
                          std::string& graphName);
  bool readTransitions(const JsonValue& transitions, StateMachineDef& machine);

  // The node type of that name, or null; the last few names read are looked up once.
  const NodeType* nodeTypeNamed(std::string_view name);

  JsonParser& parser_;
  intermediate::BehaviorDef& behavior_;
  // A small ring of names already looked up. A null type marks a slot not filled yet, so the empty
  // slots at the start match nothing.
  std::array<std::pair<std::string_view, const NodeType*>, 8> recentTypes_{};
  // Counts up without being reset and is taken modulo the ring's size: the ninth name stored has
  // index 8, 8 % 8 = 0, and replaces the first.
  std::size_t nextRecentType_ = 0;
};

namespace {

constexpr const char* kSource = "Libraries/behavior/src/JsonParser";
// The largest magnitude metadataValue still stores as a float.
constexpr double kFloatMax = static_cast<double>(std::numeric_limits<float>::max());
// The floor for the value pool's block size, so that a tiny text does not lead to tiny blocks.
constexpr std::size_t kLeastPoolBlock = 4096;

std::string textOf(const JsonValue& value) { return std::string(value.GetString(), value.GetStringLength()); }

// Borrows the document's string instead of copying it, so the view is good while the document and
// its storage are. The length is passed on, so a zero byte inside the string does not cut it
// short.
std::string_view viewOf(const JsonValue& value) { return {value.GetString(), value.GetStringLength()}; }

// The bytes a name may hold: ASCII letters, digits, "_" and the extra characters.
class NameCharacters {
 public:
  // The table is filled in a constexpr constructor, so a check costs one lookup per byte. Bytes
  // index it as unsigned char, because a plain char may be negative for values from 128 up.
  constexpr explicit NameCharacters(std::string_view extra) {
    for (int c = 0; c < 256; ++c)
      allowed_[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    for (char c : extra) allowed_[static_cast<unsigned char>(c)] = true;
  }
  // An empty text holds no refused byte and therefore passes.
  bool holdsOnly(std::string_view text) const {
    for (char c : text)
      if (!allowed_[static_cast<unsigned char>(c)]) return false;
    return true;
  }

 private:
  bool allowed_[256] = {};
};

constexpr NameCharacters kNodeNameCharacters("");
constexpr NameCharacters kLinkCharacters(":.[]");

// Expects a bool, string or number; readMetadata has turned away null, objects and arrays before
// calling. The type of the result tells a reader of the std::any what to cast to, so the order of
// the tests matters.
std::any metadataValue(const JsonValue& value) {
  if (value.IsBool()) return value.GetBool();
  if (value.IsString()) return textOf(value);
  if (value.IsDouble()) {
    const double number = value.GetDouble();
    // A fractional number becomes a float when its size allows: 0.5 is stored as a float, 1e300
    // stays a double. Range alone decides, so digits beyond a float's precision are lost.
    if (std::abs(number) <= kFloatMax) return static_cast<float>(number);
    return number;
  }
  // The narrowest fitting type wins: 5 is stored as int, 3000000000 as unsigned, -3000000000 as a
  // 64-bit int, and what is left goes to the unsigned 64-bit return below.
  if (value.IsInt()) return value.GetInt();
  if (value.IsUint()) return value.GetUint();
  if (value.IsInt64()) return value.GetInt64();
  return value.GetUint64();
}

// Line feeds before the offset, and the distance from the last one.
void positionOf(std::string_view text, std::size_t offset, int& line, int& column) {
  line = 0;
  column = 0;
  if (offset >= text.size()) return;
  const std::string_view before = text.substr(0, offset);
  for (char c : before) line += c == '\n' ? 1 : 0;
  const std::size_t last = before.rfind('\n');
  column = last == std::string_view::npos ? 0 : static_cast<int>(offset - last);
}

void addParseError(JsonParser& parser, std::string_view body, std::size_t offset, rapidjson::ParseErrorCode code) {
  int line = 0;
  int column = 0;
  positionOf(body, offset, line, column);
  parser.addError("Failed to parse json, error at line %d col %d: %s", line, column,
                  rapidjson::GetParseError_En(code));
}

// The slow road for a text that failed the one-pass parse: checked for nesting too
// deep, parsed again for the parse error's place, else validated over the document for
// the violation report. False when the text is not JSON.
bool readInvalidDocument(JsonParser& parser, const JsonSchemaDocument& schema, std::string_view body,
                         JsonDocument& document) {
  // Too deep a text is refused as a parse stopped at its first bracket past the limit,
  // whatever else is wrong with it (the one-pass parse stops there too, and a text
  // within the limit needs no count).
  if (const std::optional<std::size_t> deep = findTooDeepNesting(body)) {
    addParseError(parser, body, *deep, rapidjson::kParseErrorTermination);
    return false;
  }
  // The one-pass parse reports no place for its failure, so the text is parsed once more without
  // the schema to tell broken JSON from a broken rule.
  document.Parse(body.data(), body.size());
  if (document.HasParseError()) {
    addParseError(parser, body, document.GetErrorOffset(), document.GetParseError());
    return false;
  }
  std::string report;
  // A schema violation is recorded as an error but the result is still true, so reading goes on
  // with a document that breaks the schema. That is why the reader checks member types itself
  // instead of relying on the schema.
  if (!validateBehaviorJson(schema, document, report)) parser.addError("Json validation error: %s", report.c_str());
  return true;
}

}  // namespace

// Null means either that the member is absent or that it has the wrong type. The second case also
// clears ok, so a caller has to look at ok before it treats null as "not given".
const JsonValue* BehaviorJsonReader::optionalMember(const JsonValue& object, std::string_view name,
                                                    std::string_view type, bool& ok) {
  const JsonValue* value = JsonParser::findMember(object, name);
  if (value != nullptr && !parser_.checkMemberType(object, *value, name, type, &ok)) return nullptr;
  return value;
}

bool BehaviorJsonReader::isObjectIn(const JsonValue& element, const char* arrayName) {
  if (element.IsObject()) return true;
  parser_.addError("Expected object in %s array, but got %s.", arrayName, jsonTypeName(element));
  return false;
}

bool BehaviorJsonReader::readMetadata(const JsonValue& metadata) {
  bool ok = true;
  for (auto member = metadata.MemberBegin(); member != metadata.MemberEnd(); ++member) {
    const std::string key = textOf(member->name);
    const JsonValue& value = member->value;
    if (value.IsNull() || value.IsObject() || value.IsArray()) {
      parser_.addError("Unsupported metadata value type for key '%s': %s.", key.c_str(), jsonTypeName(value));
      // The key is still recorded, with an empty std::any, and the remaining members are read as
      // usual.
      behavior_.addMetadata(getStringId(key), std::any());
      ok = false;
      continue;
    }
    behavior_.addMetadata(getStringId(key), metadataValue(value));
  }
  return ok;
}

// First pass: creates the graph and its ports but reads none of its contents. Its check that the
// element is an object is also what lets readGraph look up members without testing again.
bool BehaviorJsonReader::declareGraph(const JsonValue& graph) {
  if (!isObjectIn(graph, "graphs")) return false;
  bool ok = true;
  const JsonValue* type = optionalMember(graph, "type", "string", ok);
  const JsonValue* name = optionalMember(graph, "name", "string", ok);
  const JsonValue* inputs = optionalMember(graph, "inputs", "array", ok);
  const JsonValue* outputs = optionalMember(graph, "outputs", "array", ok);
  // Tested after the four lookups, so that one call reports each member of the wrong type.
  if (!ok) return false;

  const std::string typeText = type != nullptr ? textOf(*type) : std::string();
  GraphDefType kind = GraphDefType::Dataflow;
  const GraphTypeDef* graphType = nullptr;
  if (typeText == "stateMachine") {
    kind = GraphDefType::StateMachine;
  } else if (typeText != "dataflow") {
    // "animStateMachine" becomes a state machine with the "animGraph" template. Another text, say
    // "animGraph" itself, becomes a dataflow graph with the template of that name, or with a null
    // template when none is registered.
    const bool legacy = typeText == "animStateMachine";
    kind = legacy ? GraphDefType::StateMachine : GraphDefType::Dataflow;
    graphType = findGraphType(legacy ? "animGraph" : typeText);
    parser_.addWarning(
        "Use of \"graphType\" (\"%.*s\") other than \"dataflow\" and \"stateMachine\" is deprecated. Use explicitly "
        "defined inputs and outputs instead.",
        static_cast<int>(typeText.size()), typeText.data());
  }
  // A graph without a name stands for the main graph, so it is refused once there is one.
  if (name == nullptr && behavior_.hasMainGraph()) {
    parser_.addError("Behavior has multiple main graphs or a named graph without a name");
    return false;
  }
  // readGraph falls back to the same "main", so both passes arrive at the same graph for an
  // unnamed element.
  const std::string nameText = name != nullptr ? textOf(*name) : std::string("main");
  IGraphDef* made = nameText == "main" ? behavior_.createMainGraph(kind, graphType)
                                       : behavior_.addGraph(kind, graphType, nameText);
  if (inputs != nullptr) ok = readGraphPorts(*inputs, *made, true);
  // The call stands before ok in the expression, so outputs are read and their errors reported
  // even when the inputs failed.
  if (outputs != nullptr) ok = readGraphPorts(*outputs, *made, false) && ok;
  // Has to be set in this pass, because readStates reads it in the second. The cast holds since
  // this type text made the graph a state machine above.
  if (typeText == "animStateMachine") static_cast<StateMachineDef&>(*made).isLegacyAnimStateMachine = true;
  return ok;
}

// Shared by inputs and outputs; the default link is looked up for inputs alone.
bool BehaviorJsonReader::readGraphPorts(const JsonValue& ports, IGraphDef& graph, bool inputs) {
  const char* kind = inputs ? "input" : "output";
  bool ok = true;
  for (const JsonValue& port : ports.GetArray()) {
    if (!port.IsObject()) {
      parser_.addError("Expected object in graph %s array, but got %s.", kind, jsonTypeName(port));
      ok = false;
      continue;
    }
    bool entry = true;
    const JsonValue* name = parser_.getRequiredMember(port, "name", entry);
    if (name != nullptr) parser_.checkMemberType(port, *name, "name", "string", &entry);
    const JsonValue* type = parser_.getRequiredMember(port, "type", entry);
    if (type != nullptr) parser_.checkMemberType(port, *type, "type", "string", &entry);
    const JsonValue* defaultLink = inputs ? optionalMember(port, "defaultLink", "string", entry) : nullptr;
    if (!entry) ok = false;
    // After the first bad port the later ones are still checked for errors, but no more are added
    // to the graph. The test also keeps null name and type pointers away from the lines below.
    if (!ok) continue;
    const std::string nameText = textOf(*name);
    const std::string typeText = textOf(*type);
    const DataType* dataType = findDataType(typeText);
    if (dataType == nullptr) {
      parser_.addError("Data type '%s' not found for graph %s '%s'.", typeText.c_str(), kind, nameText.c_str());
      ok = false;
      continue;
    }
    if (inputs) {
      graph.addGraphInput(nameText, dataType, defaultLink != nullptr ? textOf(*defaultLink) : std::string(), false);
    } else {
      graph.addGraphOutput(nameText, dataType, false);
    }
  }
  return ok;
}

// Second pass: finds the graph that declareGraph made and fills it. The element must already have
// passed declareGraph, as it is used as an object straight away.
bool BehaviorJsonReader::readGraph(const JsonValue& object) {
  bool ok = true;
  const JsonValue* name = optionalMember(object, "name", "string", ok);
  if (!ok) return false;
  const std::string nameText = name != nullptr ? textOf(*name) : std::string("main");
  IGraphDef* graph = behavior_.findGraph(nameText);
  if (graph == nullptr) {
    parser_.addError("Unabled to find graph %s", nameText.c_str());
    return false;
  }
  // The graph's own type decides the cast, not the element's "type" text, so the legacy type names
  // need no handling here.
  if (graph->type == GraphDefType::StateMachine)
    return readStateMachine(object, static_cast<StateMachineDef&>(*graph));
  return readDataflowGraph(object, static_cast<DataflowGraphDef&>(*graph));
}

bool BehaviorJsonReader::readDataflowGraph(const JsonValue& object, DataflowGraphDef& graph) {
  bool ok = true;
  const JsonValue* nodes = parser_.getRequiredMember(object, "nodes", ok);
  if (nodes != nullptr) parser_.checkMemberType(object, *nodes, "nodes", "array", &ok);
  const JsonValue* links = parser_.getRequiredMember(object, "links", ok);
  if (links != nullptr) parser_.checkMemberType(object, *links, "links", "array", &ok);
  if (!ok) return false;
  // The array sizes are known here, so room is made once instead of growing with each node and
  // link. The sizes are upper bounds: an element that fails to read takes no place.
  graph.reserve(nodes->Size(), links->Size());
  parser_.pendingNodes_.reserve(parser_.pendingNodes_.size() + nodes->Size());
  for (const JsonValue& node : nodes->GetArray()) ok = readNode(node, graph) && ok;
  // Has to run between nodes and links: links are resolved against the ports that this step
  // expands. It also runs when a node failed, so that the good nodes still get their properties.
  ok = processPendingNodes() && ok;
  return readLinks(*links, graph) && ok;
}

// Creates the node but leaves its properties to processPendingNodes, which the caller must run
// afterwards.
bool BehaviorJsonReader::readNode(const JsonValue& object, DataflowGraphDef& graph) {
  if (!isObjectIn(object, "nodes")) return false;
  bool ok = true;
  const JsonValue* type = parser_.getRequiredMember(object, "type", ok);
  if (type != nullptr) parser_.checkMemberType(object, *type, "type", "string", &ok);
  const JsonValue* name = parser_.getRequiredMember(object, "name", ok);
  if (name != nullptr) parser_.checkMemberType(object, *name, "name", "string", &ok);
  if (!ok) return false;
  const std::string_view typeText = viewOf(*type);
  const std::string_view nameText = viewOf(*name);
  // Names are kept to letters, digits and "_" so that they cannot hold the ":", ".", "[" and "]"
  // that link texts may contain: "walk_1" passes, "walk.1" does not.
  if (!kNodeNameCharacters.holdsOnly(typeText)) {
    parser_.addError("Node type name is not alpha numeric or underscore characters: '%s'.", textOf(*type).c_str());
    return false;
  }
  if (!kNodeNameCharacters.holdsOnly(nameText)) {
    parser_.addError("Node name is not alpha numeric or underscore characters: '%s'.", textOf(*name).c_str());
    return false;
  }
  const NodeType* nodeType = nodeTypeNamed(typeText);
  // An unknown type and a refusal by addNode both end as null and share the error below.
  intermediate::NodeDef* node = nodeType != nullptr ? graph.addNode(*nodeType, nameText) : nullptr;
  if (node == nullptr) {
    parser_.addError("Node '%s' has invalid type: '%s'.", textOf(*name).c_str(), textOf(*type).c_str());
    return false;
  }
  // The entry points into the document for the object and the name, so it must be processed while
  // the document exists.
  parser_.pendingNodes_.push_back({&object, node, nameText});
  return true;
}

const NodeType* BehaviorJsonReader::nodeTypeNamed(std::string_view name) {
  for (const auto& [known, type] : recentTypes_)
    if (type != nullptr && sameText(known, name)) return type;
  // A name that is not found is not remembered, so it is looked up again when it next appears.
  const NodeType* type = findNodeType(name);
  // The names are views of the document's strings, which outlive the reading.
  if (type != nullptr) recentTypes_[nextRecentType_++ % recentTypes_.size()] = {name, type};
  return type;
}

// Works in sweeps until the list is empty, so nodes queued while properties are being read are
// handled in the same call.
bool BehaviorJsonReader::processPendingNodes() {
  bool ok = true;
  while (!parser_.pendingNodes_.empty()) {
    std::vector<JsonParser::PendingNode> sweep;
    // The list is swapped out before the walk: readProperties is given the parser, and an addition
    // to pendingNodes_ then goes to the next sweep instead of moving the vector being walked.
    sweep.swap(parser_.pendingNodes_);
    for (const JsonParser::PendingNode& pending : sweep) {
      ok = readProperties(parser_, behavior_, *pending.object, pending.node->properties, pending.name) && ok;
      // A "subGraph" node has its properties read like the others but is left out of the port
      // expansion.
      if (pending.node->nodeType->name == "subGraph") continue;
      expandArrayPorts(parser_, *pending.object, pending.node->inputs);
      expandArrayPorts(parser_, *pending.object, pending.node->outputs);
    }
  }
  return ok;
}

bool BehaviorJsonReader::readLinks(const JsonValue& links, DataflowGraphDef& graph) {
  bool ok = true;
  int index = 0;
  for (const JsonValue& link : links.GetArray()) {
    // Taken before the checks, so a skipped link still counts and the number in a message is the
    // link's place in the array, from 0.
    const int i = index++;
    if (!link.IsArray()) {
      parser_.addError("Failed to read link %d, expected an array but got '%s' instead.", i, jsonTypeName(link));
      ok = false;
      continue;
    }
    // The size is tested first, as the elements may not be indexed otherwise. Elements after the
    // second are ignored.
    if (link.Size() < 2 || !link[0].IsString() || !link[1].IsString()) {
      parser_.addError("Failed to read link %d, expected array elements of types [string, string] but got [%s, %s] "
                       "instead.",
                       i, link.Size() > 0 ? jsonTypeName(link[0]) : "none", link.Size() > 1 ? jsonTypeName(link[1]) : "none");
      ok = false;
      continue;
    }
    const std::string_view source = viewOf(link[0]);
    const std::string_view target = viewOf(link[1]);
    if (!kLinkCharacters.holdsOnly(source) || !kLinkCharacters.holdsOnly(target)) {
      parser_.addError("Failed to read link %d, array elements are not alpha numeric or underscore characters: "
                       "[%s, %s].",
                       i, textOf(link[0]).c_str(), textOf(link[1]).c_str());
      ok = false;
      continue;
    }
    intermediate::LinkLocation output;
    intermediate::LinkLocation input;
    // The chain below stops at the first step that fails and leaves its message here. subject
    // starts at the source text and is moved to the target by the steps that concern the input, so
    // the message quotes the right half.
    const char* failure = nullptr;
    const std::string_view* subject = &source;
    intermediate::OutputConnection* from = nullptr;
    intermediate::InputConnection* to = nullptr;
    if (!parseLinkExpression(source, intermediate::LinkLocation::kOutput, output)) {
      failure = "Failed to parse output link";
    } else if (!parseLinkExpression(target, intermediate::LinkLocation::kInput, input)) {
      failure = "Failed to parse input link";
      subject = &target;
    } else if ((from = graph.resolveOutputLink(output, true)) == nullptr) {
      failure = "Failed to get output connection for output link";
    } else if ((to = graph.resolveInputLink(input, true)) == nullptr) {
      failure = "Failed to get input connection for input link";
      subject = &target;
    }
    // These failures go to the log, not to the parser's errors. The false result still travels up
    // to parseBehaviorJson, which adds its general error about invalid graphs.
    if (failure != nullptr) {
      KYX_LOG_AS(logger::Level::Critical, kSource, "%s %.*s.", failure, static_cast<int>(subject->size()),
                   subject->data());
      ok = false;
    } else if (graph.addConnection(*from, *to) == nullptr) {
      KYX_LOG_AS(logger::Level::Critical, kSource, "Failed to create link between [%.*s, %.*s].",
                   static_cast<int>(source.size()), source.data(), static_cast<int>(target.size()), target.data());
      ok = false;
    }
  }
  return ok;
}

bool BehaviorJsonReader::readStateMachine(const JsonValue& object, StateMachineDef& machine) {
  bool fields = true;
  const JsonValue* starting = parser_.getRequiredMember(object, "startingState", fields);
  if (starting != nullptr) parser_.checkMemberType(object, *starting, "startingState", "string", &fields);
  const JsonValue* states = parser_.getRequiredMember(object, "states", fields);
  // An array of the wrong type is set to null, so it is skipped below while the other parts of the
  // machine are still read and checked.
  if (states != nullptr && !parser_.checkMemberType(object, *states, "states", "array", &fields)) states = nullptr;
  const JsonValue* transitions = parser_.getRequiredMember(object, "transitions", fields);
  if (transitions != nullptr && !parser_.checkMemberType(object, *transitions, "transitions", "array", &fields))
    transitions = nullptr;
  if (!fields) parser_.addError("State machine '%s' missing some fields", machine.name.c_str());
  bool ok = fields;
  // States come first: the transitions and the starting state are looked up among them by name.
  if (states != nullptr) ok = readStates(*states, machine) && ok;
  if (transitions != nullptr) ok = readTransitions(*transitions, machine) && ok;
  // The type is tested again because starting, unlike the two arrays, is not set to null when its
  // type is wrong.
  if (starting != nullptr && starting->IsString()) {
    const std::string name = textOf(*starting);
    if (intermediate::StateDef* state = machine.findState(name)) {
      state->isStartingState = true;
    } else {
      parser_.addError("State machine '%s' with starting state '%s' has no state with that name", machine.name.c_str(),
                       name.c_str());
      ok = false;
    }
  }
  return ok;
}

bool BehaviorJsonReader::readStates(const JsonValue& states, StateMachineDef& machine) {
  bool ok = true;
  for (const JsonValue& state : states.GetArray()) {
    if (!isObjectIn(state, "states")) {
      ok = false;
      continue;
    }
    bool entry = true;
    const JsonValue* name = parser_.getRequiredMember(state, "name", entry);
    if (name != nullptr && !parser_.checkMemberType(state, *name, "name", "string", &entry)) name = nullptr;
    std::string graphName;
    // A legacy state either names its graph or carries a single node in place. The second form is
    // turned into a graph of its own, and graphName receives the generated name, so the code below
    // treats both alike.
    if (machine.isLegacyAnimStateMachine) {
      const JsonValue* graph = optionalMember(state, "graph", "string", entry);
      if (graph != nullptr) {
        graphName = textOf(*graph);
      } else if (name != nullptr && entry && !convertLegacyState(machine, state, textOf(*name), graphName)) {
        parser_.addError("Failed to parse state '%s' for animStateMachine '%s'.", textOf(*name).c_str(),
                         machine.name.c_str());
        ok = false;
        continue;
      }
    } else {
      const JsonValue* graph = parser_.getRequiredMember(state, "graph", entry);
      if (graph != nullptr && parser_.checkMemberType(state, *graph, "graph", "string", &entry)) graphName = textOf(*graph);
    }
    // graphName is usable from here on: a current state without a valid "graph" has cleared entry.
    if (!entry || name == nullptr) {
      ok = false;
      continue;
    }
    // The graph may stand anywhere in the document, since the first pass has declared them, and a
    // converted state's graph has just been added.
    IGraphDef* graph = behavior_.findGraph(graphName);
    if (graph == nullptr) {
      ok = false;
      continue;
    }
    machine.states.push_back(std::make_unique<intermediate::StateDef>(&machine, textOf(*name), graph));
  }
  return ok;
}

// Wraps the state's single node in a new dataflow graph with one "pose" output fed by the node.
// The graph is added during the second pass, which is harmless to the caller's loop because that
// walks the JSON array. It stays in the behaviour when a later step fails.
bool BehaviorJsonReader::convertLegacyState(StateMachineDef& machine, const JsonValue& state,
                                            const std::string& stateName, std::string& graphName) {
  // Machine "body" and state "idle" give "__generatedStateGraph_body_idle".
  graphName = fmt::format("__generatedStateGraph_{}_{}", machine.name, stateName);
  auto& graph = static_cast<DataflowGraphDef&>(*behavior_.addGraph(GraphDefType::Dataflow, nullptr, graphName));
  const DataType* poseType = dataTypeOf<std::shared_ptr<BehaviorPose>>;
  intermediate::GraphOutputDef* output = graph.addGraphOutput("pose", poseType, false);
  bool ok = true;
  const JsonValue* node = parser_.getRequiredMember(state, "node", ok);
  if (node == nullptr || !parser_.checkMemberType(state, *node, "node", "object", &ok)) return false;
  // The pending node is processed right here, so that its output ports are expanded before they
  // are searched below.
  if (!readNode(*node, graph) || !processPendingNodes()) return false;
  if (graph.nodes.empty()) {
    parser_.addError("Failed to parse node on legacy anim state machine %s", machine.name.c_str());
    return false;
  }
  // The first output of the pose type is linked and the search ends there, so the order of the
  // node's outputs decides when several would fit.
  for (const auto& port : graph.nodes.front()->outputs)
    if (port->dataType == poseType) return graph.addConnection(*port, *output->connection) != nullptr;
  parser_.addError("Failed to link node to output on legacy anim state machine %s on state %s", machine.name.c_str(),
                   stateName.c_str());
  return false;
}

bool BehaviorJsonReader::readTransitions(const JsonValue& transitions, StateMachineDef& machine) {
  bool ok = true;
  for (const JsonValue& transition : transitions.GetArray()) {
    if (!isObjectIn(transition, "transitions")) {
      ok = false;
      continue;
    }
    bool entry = true;
    std::string texts[3];
    const char* names[3] = {"from", "to", "event"};
    // Records which members were read, because an empty string in texts may also be a valid value.
    bool present[3] = {false, false, false};
    for (int i = 0; i < 3; ++i) {
      const JsonValue* value = parser_.getRequiredMember(transition, names[i], entry);
      if (value != nullptr && parser_.checkMemberType(transition, *value, names[i], "string", &entry)) {
        texts[i] = textOf(*value);
        present[i] = true;
      }
    }
    std::string payloadType;
    // No flag is passed to this check, so a payload type that is not a string leaves the text
    // empty and keeps the transition. A bad "blendTimeSec" below does clear entry and drops it.
    if (const JsonValue* payload = JsonParser::findMember(transition, "payloadType");
        payload != nullptr && parser_.checkMemberType(transition, *payload, "payloadType", "string"))
      payloadType = textOf(*payload);
    // The blend time stays 0 when the member is absent.
    float blendTime = 0.0f;
    if (const JsonValue* blend = optionalMember(transition, "blendTimeSec", "number", entry))
      blendTime = static_cast<float>(blend->GetDouble());
    // Without both names there is nothing to look up. A missing event does not stop here: the
    // states are still looked up, so their errors are reported too, and entry drops the transition
    // afterwards.
    if (!present[0] || !present[1]) {
      ok = false;
      continue;
    }
    intermediate::StateDef* from = machine.findState(texts[0]);
    intermediate::StateDef* to = machine.findState(texts[1]);
    if (from == nullptr)
      parser_.addError("State '%s' does not exist, but is specified as the 'from' state on a transition to '%s'",
                       texts[0].c_str(), texts[1].c_str());
    if (to == nullptr)
      parser_.addError("State '%s' does not exist, but is specified as the 'to' state on a transition from '%s'",
                       texts[1].c_str(), texts[0].c_str());
    if (from == nullptr || to == nullptr || !entry) {
      ok = false;
      continue;
    }
    machine.transitions.push_back(
        std::make_unique<intermediate::TransitionDef>(&machine, from, to, texts[2], payloadType, blendTime));
  }
  return ok;
}

// Returns null when the text is not JSON or lacks a valid graphs array or metadata object.
// Otherwise the definition is returned even if parts of it failed, and the parser's errors tell
// whether it is complete.
std::unique_ptr<intermediate::BehaviorDef> parseBehaviorJson(JsonParser& parser, const char* text, std::size_t length) {
  // A parser can be used again: messages of an earlier text are dropped first.
  parser.errors_.clear();
  parser.warnings_.clear();
  const CompiledJsonSchema& schema = getCompiledBehaviorSchema();
  std::string_view body(text, length);
  // Strips a UTF-8 byte order mark byte by byte; a text that starts with "{" is left as it is.
  // Error positions are counted from after the mark.
  for (char mark : {'\xEF', '\xBB', '\xBF'})
    if (body.starts_with(mark)) body.remove_prefix(1);
  std::string storage;  // the text parsed in place, holding the document's strings
  // The document's values in blocks of about the text's size: a small text takes little.
  JsonPoolAllocator pool(std::max(body.size(), kLeastPoolBlock));
  // Declared after storage and pool, and so destroyed before them: its values live in the pool and
  // its strings may point into storage.
  JsonDocument document(&pool);
  // When the second call succeeds, the document holds values that broke the schema, and the checks
  // below work on those.
  if (!parseValidJson(schema, body, document, storage) && !readInvalidDocument(parser, getBehaviorSchema(), body, document))
    return nullptr;

  // Members are looked up on an object alone. With another root, such as an array, both lookups
  // are skipped and the error below is reported.
  bool ok = document.IsObject();
  const JsonValue* graphs = ok ? parser.getRequiredMember(document, "graphs", ok) : nullptr;
  if (graphs != nullptr) parser.checkMemberType(document, *graphs, "graphs", "array", &ok);
  const JsonValue* metadata = ok ? JsonParser::findMember(document, "metadata") : nullptr;
  if (metadata != nullptr) parser.checkMemberType(document, *metadata, "metadata", "object", &ok);
  if (!ok) {
    parser.addError("Json does not contain a valid graphs array");
    return nullptr;
  }
  auto behavior = std::make_unique<intermediate::BehaviorDef>();
  BehaviorJsonReader reader(parser, *behavior);
  // Bad metadata adds an error but does not keep the graphs from being read.
  if (metadata != nullptr && !reader.readMetadata(*metadata)) parser.addError("Behavior has invalid metadata.");
  bool declared = true;
  // The call stands before declared, so the remaining graphs are still declared and checked after
  // one has failed.
  for (const JsonValue& graph : graphs->GetArray()) declared = reader.declareGraph(graph) && declared;
  // The second pass runs when the whole first pass succeeded, because readGraph relies on its
  // object check and on the graphs it created.
  bool read = true;
  if (declared)
    for (const JsonValue& graph : graphs->GetArray()) read = reader.readGraph(graph) && read;
  if (!declared || !read) parser.addError("Behavior has invalid graph(s).");
  return behavior;
}

}  // namespace avatar::behavior
