/*
 * Keeps graph-type templates in one map keyed by the string id of their name, each in its own heap
 * object, so that returned pointers stay valid while the map grows.
 */
#include "behavior/graph_type_registry.h"

#include <memory>
#include <unordered_map>

#include "behavior/string_ids.h"

namespace avatar::behavior {
namespace {

using Registry = std::unordered_map<StringTable::Id, std::unique_ptr<GraphTypeDef>, IdHash>;

Registry& registry() {
  static Registry* shared = new Registry();  // kept until the process ends
  return *shared;
}

}  // namespace

const GraphTypeDef* registerGraphType(GraphTypeDef&& graphType) {
  std::unique_ptr<GraphTypeDef>& entry = registry()[getStringId(graphType.name)];
  // When the name is taken, graphType is not moved from.
  if (entry == nullptr) entry = std::make_unique<GraphTypeDef>(std::move(graphType));
  return entry.get();
}

const GraphTypeDef* findGraphType(std::string_view name) {
  auto found = registry().find(getStringId(name));
  return found != registry().end() ? found->second.get() : nullptr;
}

}  // namespace avatar::behavior
