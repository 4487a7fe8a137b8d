/*
 * Fills property values from a node's JSON object and grows array ports to the sizes given there.
 * readProperties walks the declared properties, looks each up in the object and descends into
 * compounds and arrays; a primitive goes to a parser picked from a table by data type, which
 * converts the JSON and hands the result to store. Value parsers only explain a failure in a
 * string, and parsePrimitiveProperty turns that into an error naming the property and node.
 * Sub-graph values are looked up by name in the behaviour, so the graphs must have been added to
 * it beforehand.
 */
#include "behavior/json/node_property_json.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>

#define FMT_HEADER_ONLY
#include <fmt/format.h>

#include "behavior/data_type.h"
#include "behavior/node_type.h"
#include "behavior/port_limits.h"
#include "behavior/value_types.h"
#include "behavior/graph_def/behavior_def.h"
#include "core/memory/allocator.h"

namespace avatar::behavior {
namespace {

using intermediate::ObjectArrayPropertyData;
using intermediate::ObjectPropertyData;
using intermediate::PrimitiveArrayPropertyData;
using intermediate::PrimitivePropertyData;
using intermediate::PropertyData;

using ValueParser = bool (*)(const intermediate::BehaviorDef& behavior, const JsonValue& value,
                             PrimitivePropertyData& data, std::string& error);

constexpr double kFloatMax = static_cast<double>(std::numeric_limits<float>::max());

int length(std::string_view text) { return static_cast<int>(text.size()); }

// A default value the property alone holds is overwritten where it lies.
template <typename T>
bool store(PrimitivePropertyData& data, T value) {
  // The cast holds only for a T that is the descriptor's own type, and a value shared with others
  // must not change under them, hence the tests. Otherwise a new value is made, and whoever shares
  // the old one keeps it unchanged.
  if (data.value != nullptr && data.value.use_count() == 1 && data.descriptor->type == dataTypeOf<T>) {
    *static_cast<T*>(data.value.get()) = std::move(value);
    // Writing in place does not go through setValue, so the change is announced here.
    if (data.valueChangedCallback) data.valueChangedCallback(data);
    return true;
  }
  data.setValue(std::make_shared<T>(std::move(value)));
  return true;
}

bool refuse(std::string& error, const JsonValue& value) {
  error += fmt::format("Unexpected type: {}", jsonTypeName(value));
  return false;
}

// JSON to a value of T, or nullopt with the explanation appended.
template <typename T>
std::optional<T> read(const intermediate::BehaviorDef& behavior, const JsonValue& value, std::string& error);

template <>
std::optional<bool> read(const intermediate::BehaviorDef&, const JsonValue& value, std::string& error) {
  if (value.IsBool()) return value.GetBool();
  refuse(error, value);
  return std::nullopt;
}

template <>
std::optional<float> read(const intermediate::BehaviorDef&, const JsonValue& value, std::string& error) {
  // A number held as an integer is refused here. The bound is checked before the cast because a
  // double beyond the float range, such as 1e39, has no defined conversion.
  if (value.IsDouble() && std::abs(value.GetDouble()) <= kFloatMax) return static_cast<float>(value.GetDouble());
  refuse(error, value);
  return std::nullopt;
}

template <>
std::optional<std::int32_t> read(const intermediate::BehaviorDef&, const JsonValue& value, std::string& error) {
  // IsInt holds for integers that fit 32 signed bits: 2147483647 passes, while 2147483648 and any
  // number held as a double are refused.
  if (value.IsInt()) return value.GetInt();
  refuse(error, value);
  return std::nullopt;
}

template <>
std::optional<std::string> read(const intermediate::BehaviorDef&, const JsonValue& value, std::string& error) {
  if (value.IsString()) return std::string(value.GetString(), value.GetStringLength());
  refuse(error, value);
  return std::nullopt;
}

// The floats of an array of exactly n numbers.
bool readFloats(const JsonValue& value, int n, float* out, std::string& error) {
  // Size() may be called only on an array; any other value is reported with size 0.
  const int size = value.IsArray() ? static_cast<int>(value.Size()) : 0;
  if (!value.IsArray() || size != n) {
    error += fmt::format("Unexpected json type or array size. Type: {} Size: {} Expect array of size: {}",
                         jsonTypeName(value), size, n);
    return false;
  }
  for (int i = 0; i < n; ++i) {
    const JsonValue& element = value[static_cast<rapidjson::SizeType>(i)];
    // On a failure part way, out holds only the elements before i, so callers must drop it.
    if (!element.IsDouble() || std::abs(element.GetDouble()) > kFloatMax) {
      error += fmt::format("Unexpected type for vector element [{}]: {}", i, jsonTypeName(element));
      return false;
    }
    out[i] = static_cast<float>(element.GetDouble());
  }
  return true;
}

template <typename Vector, int N>
std::optional<Vector> readVector(const JsonValue& value, std::string& error) {
  float components[N];
  if (!readFloats(value, N, components, error)) return std::nullopt;
  Vector vector;
  for (int i = 0; i < N; ++i) vector[i] = components[i];
  return vector;
}

template <>
std::optional<Vec2f> read(const intermediate::BehaviorDef&, const JsonValue& value, std::string& error) {
  return readVector<Vec2f, 2>(value, error);
}
template <>
std::optional<Vec3f> read(const intermediate::BehaviorDef&, const JsonValue& value, std::string& error) {
  return readVector<Vec3f, 3>(value, error);
}
template <>
std::optional<Vec4f> read(const intermediate::BehaviorDef&, const JsonValue& value, std::string& error) {
  return readVector<Vec4f, 4>(value, error);
}
template <>
std::optional<Quat> read(const intermediate::BehaviorDef&, const JsonValue& value, std::string& error) {
  float c[4];
  if (!readFloats(value, 4, c, error)) return std::nullopt;
  return Quat(c[0], c[1], c[2], c[3]);
}

template <typename T>
bool plain(const intermediate::BehaviorDef& behavior, const JsonValue& value, PrimitivePropertyData& data,
           std::string& error) {
  std::optional<T> read_ = read<T>(behavior, value, error);
  // A failed read leaves store uncalled, so the property keeps the value it had.
  return read_ && store(data, std::move(*read_));
}

// Null leaves the value as it is; anything else is read as T and marked present.
template <typename T>
bool optional(const intermediate::BehaviorDef& behavior, const JsonValue& value, PrimitivePropertyData& data,
              std::string& error) {
  if (value.IsNull()) return true;
  std::optional<T> read_ = read<T>(behavior, value, error);
  return read_ && store(data, std::optional<T>(std::move(*read_)));
}

bool clipName(const intermediate::BehaviorDef& behavior, const JsonValue& value, PrimitivePropertyData& data,
              std::string& error) {
  // The clip stays a name here: the property holds a std::string although its descriptor's type is
  // AnimClipIndex.
  return plain<std::string>(behavior, value, data, error);
}

bool subGraph(const intermediate::BehaviorDef& behavior, const JsonValue& value, PrimitivePropertyData& data,
              std::string& error) {
  std::optional<std::string> name = read<std::string>(behavior, value, error);
  if (!name) return false;
  intermediate::IGraphDef* graph = behavior.findGraph(*name);
  if (graph == nullptr) {
    error += fmt::format("Couldn't find graph for subgraph with name '{}'", *name);
    return false;
  }
  // What is stored is the plain pointer to the graph, neither a copy nor its name, so it is good
  // only as long as the graph exists.
  return store(data, graph);
}

template <typename T>
void addRow(std::unordered_map<const DataType*, ValueParser>& table) {
  table.emplace(dataTypeOf<T>, &plain<T>);
  table.emplace(dataTypeOf<std::optional<T>>, &optional<T>);
}

const std::unordered_map<const DataType*, ValueParser>& valueParsers() {
  static const auto* table = [] {
    mem::UntrackedScope untracked;  // kept until the process ends
    auto* made = new std::unordered_map<const DataType*, ValueParser>();
    addRow<bool>(*made);
    addRow<float>(*made);
    addRow<std::int32_t>(*made);
    addRow<Vec2f>(*made);
    addRow<Vec3f>(*made);
    addRow<Vec4f>(*made);
    addRow<Quat>(*made);
    addRow<std::string>(*made);
    made->emplace(dataTypeOf<AnimClipIndex>, &clipName);
    made->emplace(dataTypeOf<SubGraphDefIndex>, &subGraph);
    // A type without a DataType would land under the null key, and a property whose descriptor has
    // no type would then be read by that row. Without the entry it ends in the "parser not found"
    // error.
    made->erase(nullptr);
    return made;
  }();
  return *table;
}

bool parsePrimitiveProperty(JsonParser& parser, const intermediate::BehaviorDef& behavior, const JsonValue& value,
                            std::string_view nodeName, const NodeTypeProperty& descriptor,
                            PrimitivePropertyData& data) {
  const auto& parsers = valueParsers();
  auto found = parsers.find(descriptor.type);
  if (found == parsers.end()) {
    parser.addError("Failed to parse property '%s' on node '%.*s': parser not found for property type '%s'.",
                    descriptor.name.c_str(), length(nodeName), nodeName.data(),
                    descriptor.type != nullptr ? descriptor.type->name.c_str() : "compound");
    return false;
  }
  std::string error;
  if (found->second(behavior, value, data, error)) return true;
  parser.addError("Failed to parse property '%s' on node '%.*s'%s%s", descriptor.name.c_str(), length(nodeName),
                  nodeName.data(), error.empty() ? "" : ":\n\t", error.c_str());
  return false;
}

// The member under the property's name or, failing that, a deprecated one (named in used).
const JsonValue* findProperty(const JsonValue& object, const NodeTypeProperty& descriptor, std::string& used) {
  // The current name wins even when a deprecated one is present too, and used then stays empty,
  // which is how readProperties knows not to warn. Deprecated names are tried in their listed
  // order.
  if (const JsonValue* value = JsonParser::findMember(object, descriptor.name)) return value;
  for (const std::string& name : descriptor.deprecatedNames)
    if (const JsonValue* value = JsonParser::findMember(object, name)) {
      used = name;
      return value;
    }
  return nullptr;
}

// The element count comes from a member named after the port plus "Size": an array port "pose"
// with "poseSize": 3 gets three elements, which all carry the port's own name and data type. A
// missing or non-numeric size adds none and raises no error.
template <typename Port>
void expandPorts(JsonParser& parser, const JsonValue& object, const intermediate::OwnedList<Port>& ports) {
  for (const intermediate::Owned<Port>& port : ports) {
    if (!port->isArray) continue;
    const JsonValue* size = JsonParser::findMember(object, port->name + "Size");
    if (size == nullptr || !size->IsNumber()) continue;
    const double count = size->GetDouble();
    // Written as a negation so that NaN fails too; -1 and 2.5 are also passed over without an
    // error.
    if (!(count >= 0) || count != std::floor(count)) continue;
    // Tested on the double, ahead of the cast to int below, which would be undefined for a huge
    // count. Over the limit no element is added at all.
    if (count > kMaxPortArraySize) {
      parser.addError("Array port '%s' size %.0f exceeds the limit of %d elements", port->name.c_str(), count,
                      kMaxPortArraySize);
      continue;
    }
    for (int i = 0; i < static_cast<int>(count); ++i) port->addElement(port->name, port->dataType);
  }
}

}  // namespace

void expandArrayPorts(JsonParser& parser, const JsonValue& object,
                      const intermediate::OwnedList<intermediate::InputConnection>& ports) {
  expandPorts(parser, object, ports);
}

void expandArrayPorts(JsonParser& parser, const JsonValue& object,
                      const intermediate::OwnedList<intermediate::OutputConnection>& ports) {
  expandPorts(parser, object, ports);
}

// The result is false if any property failed, but the walk goes on to the next property so that
// one reading can report several problems. Members of the object that match no declared property
// are ignored without a message. nodeName stays that of the outer node through the recursion.
bool readProperties(JsonParser& parser, const intermediate::BehaviorDef& behavior, const JsonValue& object,
                    const intermediate::OwnedList<PropertyData>& properties, std::string_view nodeName) {
  bool ok = true;
  // Only messages show the object, so it is summarised on the first one.
  std::string summaryText;
  const auto summary = [&]() -> const char* {
    // A summary is never empty, "{}" being the shortest, so empty means not made yet.
    if (summaryText.empty()) summaryText = summarizeJsonObject(object);
    return summaryText.c_str();
  };
  for (const intermediate::Owned<PropertyData>& property : properties) {
    const NodeTypeProperty& descriptor = *property->descriptor;
    const char* name = descriptor.name.c_str();
    std::string deprecated;
    const JsonValue* value = findProperty(object, descriptor, deprecated);
    // An absent member is no error: the property keeps what it already holds.
    if (value == nullptr) continue;
    bool read = true;
    // isArray and isObject together decide which of the four data classes the static casts below
    // assume.
    if (property->isArray()) {
      if (!value->IsArray()) {
        parser.addError("Failed to parse property '%s' on node '%.*s', member is not a valid json array:\n%s", name,
                        length(nodeName), nodeName.data(), summary());
        ok = false;
        continue;
      }
      if (property->isObject()) {
        auto& array = static_cast<ObjectArrayPropertyData&>(*property);
        for (rapidjson::SizeType i = 0; i < value->Size(); ++i) {
          const JsonValue& element = (*value)[i];
          if (!element.IsObject()) {
            parser.addError("Failed to parse property '%s [%d]' on node '%.*s', member is not a valid json object:\n%s",
                            name, static_cast<int>(i), length(nodeName), nodeName.data(), summary());
            read = false;
            break;
          }
          // Added before it is read, so an element whose members fail still takes its place in the
          // array.
          ObjectPropertyData* made = array.addElement();
          // The call stands to the left of &&, so an earlier failure does not skip the reading of
          // later elements.
          read = readProperties(parser, behavior, element, made->members, nodeName) && read;
        }
      } else {
        auto& array = static_cast<PrimitiveArrayPropertyData&>(*property);
        for (rapidjson::SizeType i = 0; i < value->Size(); ++i)
          read = parsePrimitiveProperty(parser, behavior, (*value)[i], nodeName, descriptor, *array.addElement()) && read;
      }
    } else if (property->isObject()) {
      if (!value->IsObject()) {
        parser.addError("Failed to parse property '%s' on node '%.*s' , member is not a valid json object:\n%s", name,
                        length(nodeName), nodeName.data(), summary());
        ok = false;
        continue;
      }
      auto& compound = static_cast<ObjectPropertyData&>(*property);
      read = readProperties(parser, behavior, *value, compound.members, nodeName);
      // Port sizes are looked up in the compound's own object, not in the one around it. A size
      // over the limit shows up in the parser's errors and leaves read as it is.
      expandArrayPorts(parser, *value, compound.inputs);
      expandArrayPorts(parser, *value, compound.outputs);
    } else {
      read = parsePrimitiveProperty(parser, behavior, *value, nodeName, descriptor,
                                    static_cast<PrimitivePropertyData&>(*property));
    }
    // Reached even when the value failed to parse, but not after the wrong kind of container,
    // which has moved on already.
    if (!deprecated.empty())
      parser.addWarning("Parsed node property using deprecated name \"%s\" on node \"%.*s\", use name \"%s\" instead.",
                        deprecated.c_str(), length(nodeName), nodeName.data(), name);
    ok = read && ok;
  }
  return ok;
}

}  // namespace avatar::behavior
