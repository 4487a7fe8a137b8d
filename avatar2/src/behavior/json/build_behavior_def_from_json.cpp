#include "behavior/behavior_def.h"
#include "behavior/json/graph_builder_factory.h"
#include "behavior/json/json_parser.h"
#include "behavior/graph_def/behavior_def.h"

namespace avatar::behavior {

// The reader lists and logs every problem; any error discards the model.
std::shared_ptr<const BehaviorDef> buildBehaviorDefFromJson(std::string_view json) {
  JsonParser parser;
  std::unique_ptr<intermediate::BehaviorDef> model = parseBehaviorJson(parser, json.data(), json.size());
  if (model == nullptr || !parser.errors().empty()) return nullptr;
  return buildBehaviorDef(*model);
}

}  // namespace avatar::behavior
