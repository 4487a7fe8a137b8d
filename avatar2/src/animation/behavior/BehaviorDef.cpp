/*
 * Parses the text only to check that it is a JSON object, then keeps a copy of the text and drops
 * the parsed tree.
 */
#include "animation/behavior/BehaviorDef.h"

#include <jansson.h>

#include "core/jansson_allocator.h"
#include "logger/logger.h"

namespace avatar::behavior {

std::shared_ptr<const BehaviorDef> buildBehaviorDefFromJson(std::string_view json) {
  jansson_allocator::Scope scope;
  json_error_t error;
  json_t* root = json_loadb(json.data(), json.size(), 0, &error);
  if (root == nullptr) {
    KYX_LOG(logger::Level::Error, "Failed to parse behavior JSON at line %d: %s", error.line, error.text);
    return nullptr;
  }
  // Read before json_decref, which may free the root. An array root parses but is refused here.
  const bool isObject = json_is_object(root);
  json_decref(root);
  if (!isObject) {
    KYX_LOG(logger::Level::Error, "Behavior JSON root is not an object");
    return nullptr;
  }
  return std::make_shared<const BehaviorDef>(std::string(json));
}

}  // namespace avatar::behavior
