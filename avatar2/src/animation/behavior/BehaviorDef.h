#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace avatar::behavior {

// A behaviour graph definition read from its JSON document. The graph itself is built
// from the document by the behaviour system.
class BehaviorDef {
 public:
  explicit BehaviorDef(std::string document) : document_(std::move(document)) {}
  const std::string& document() const { return document_; }

 private:
  std::string document_;
};

// The definition of a JSON document whose root is an object; nothing, after logging
// why, for any other text.
std::shared_ptr<const BehaviorDef> buildBehaviorDefFromJson(std::string_view json);

}  // namespace avatar::behavior
