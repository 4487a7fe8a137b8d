#pragma once

#include <memory>

namespace avatar::behavior {

class BehaviorDef;
namespace intermediate {
class BehaviorDef;
}

// The immutable behaviour of a parsed one: a builder per graph, every graph filled with
// its nodes, property values and links, then built; null when building fails. Bad
// nodes, properties and links are logged and skipped.
std::shared_ptr<const BehaviorDef> buildBehaviorDef(const intermediate::BehaviorDef& behavior);

}  // namespace avatar::behavior
