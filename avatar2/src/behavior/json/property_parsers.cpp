/*
 * Turns parsed JSON property values into node members, with one function per value type behind a
 * lookup table. findPropertyParser gives the caller the function for a type, and the caller runs
 * it with the value and the member's address. Most types are plainly copied; sub graph and clip
 * references are first turned into 16-bit indices through the behavior builder, which is the only
 * path that changes the builder.
 */
#include "behavior/json/property_parsers.h"

#include <optional>
#include <unordered_map>

#define FMT_HEADER_ONLY
#include <fmt/format.h>

#include "behavior/behavior_def_builder.h"
#include "behavior/data_type.h"
#include "behavior/value_types.h"
#include "behavior/graph_def/graph_defs.h"
#include "core/memory/allocator.h"

namespace avatar::behavior {
namespace {

using intermediate::PrimitivePropertyData;

// An absent value leaves the member as it was and still counts as success. The casts are
// unchecked, so this may run only for the type it was registered under.
template <typename T>
bool copyValue(const PrimitivePropertyData& data, void* destination, BehaviorDefBuilder&, std::string&) {
  if (data.value) *static_cast<T*>(destination) = *static_cast<const T*>(data.value.get());
  return true;
}

// A name of the category as a 16-bit index; what names the category in the message.
bool storeIndex(BehaviorDefBuilder& behavior, const char* category, StringTable::Id name, std::int16_t& member,
                const char* what, std::string& error) {
  const std::int32_t index = behavior.assignIndex(getStringId(category), name);
  // Checked before the narrowing cast below: 32768 would wrap to -32768 in the member.
  if (index < 0 || index > kMaxPropertyIndex) {
    error += fmt::format("Too many {}! Next index would exceed limit of {}", what, kMaxPropertyIndex);
    return false;
  }
  member = static_cast<std::int16_t>(index);
  return true;
}

// Unlike an empty clip name, a missing graph is an error.
bool subGraphIndex(const PrimitivePropertyData& data, void* destination, BehaviorDefBuilder& behavior,
                   std::string& error) {
  const intermediate::IGraphDef* graph = data.referencedGraph();
  if (graph == nullptr) {
    error += "No graph is referenced";
    return false;
  }
  return storeIndex(behavior, "subGraphDefs", getStringId(graph->name),
                    static_cast<SubGraphDefIndex*>(destination)->index, "sub graphs", error);
}

bool animClipIndex(const PrimitivePropertyData& data, void* destination, BehaviorDefBuilder& behavior,
                   std::string& error) {
  const auto* name = static_cast<const std::string*>(data.value.get());
  // No clip named: the member keeps its present value and no index is taken.
  if (name == nullptr || name->empty()) return true;
  return storeIndex(behavior, "animClips", getStringId(*name), static_cast<AnimClipIndex*>(destination)->index,
                    "animClips", error);
}

template <typename T>
void addCopying(std::unordered_map<const DataType*, PropertyParser>& table) {
  table.emplace(dataTypeOf<T>, &copyValue<T>);
}

template <typename... T>
void addCopyingWithOptional(std::unordered_map<const DataType*, PropertyParser>& table) {
  (addCopying<T>(table), ...);
  (addCopying<std::optional<T>>(table), ...);
}

std::unordered_map<const DataType*, PropertyParser> makeTable() {
  std::unordered_map<const DataType*, PropertyParser> table;
  addCopyingWithOptional<bool, float, std::int32_t, std::int64_t, Vec2f, Vec3f, Vec4f, math::Transform, Quat,
                         std::string, math::expressions::Variable, SpanFloat>(table);
  // The optional form is copied as it stands, while the plain form below has an index assigned.
  addCopying<std::optional<SubGraphDefIndex>>(table);
  table.emplace(dataTypeOf<SubGraphDefIndex>, &subGraphIndex);
  table.emplace(dataTypeOf<AnimClipIndex>, &animClipIndex);
  // Such types all share the null key, so this one erase removes them and a lookup of null finds
  // nothing.
  table.erase(nullptr);  // a type not registered yet
  return table;
}

}  // namespace

PropertyParser findPropertyParser(const DataType* type) {
  static const auto* table = [] {
    mem::UntrackedScope untracked;  // kept until the process ends
    return new std::unordered_map<const DataType*, PropertyParser>(makeTable());
  }();
  auto found = table->find(type);
  return found != table->end() ? found->second : nullptr;
}

}  // namespace avatar::behavior
