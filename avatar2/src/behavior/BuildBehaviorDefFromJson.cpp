#include <jansson.h>

#include "behavior/BehaviorDef.h"
#include "core/jansson_allocator.h"
#include "logger/logger.h"

namespace avatar::behavior {

// Until the behaviour JSON reader lands, a JSON object gives a behaviour with an empty
// main graph; any other text gives nothing, after logging why.
std::shared_ptr<const BehaviorDef> buildBehaviorDefFromJson(std::string_view json) {
  jansson_allocator::Scope scope;
  json_error_t error;
  json_t* root = json_loadb(json.data(), json.size(), 0, &error);
  if (root == nullptr) {
    KYX_LOG(logger::Level::Error, "Failed to parse behavior JSON at line %d: %s", error.line, error.text);
    return nullptr;
  }
  const bool isObject = json_is_object(root);
  json_decref(root);
  if (!isObject) {
    KYX_LOG(logger::Level::Error, "Behavior JSON root is not an object");
    return nullptr;
  }
  BehaviorDef::Parts parts;
  parts.mainGraphName = getStringId("main");
  parts.mainGraphDef = std::make_shared<const DataflowGraphDef>(nullptr, std::vector<std::shared_ptr<NodeInstance>>{},
                                                                std::vector<StringTable::Id>{},
                                                                std::vector<GraphInput>{}, std::vector<GraphOutput>{});
  return BehaviorDef::makeShared(std::move(parts));
}

}  // namespace avatar::behavior
