#pragma once

#include <string>

namespace avatar::behavior {

struct DataType;
class BehaviorDefBuilder;
namespace intermediate {
class PrimitivePropertyData;
}

// Moves one parsed property value (already in its type's in-memory form) into the node
// member at destination; false, with the reason appended to error, when it cannot.
using PropertyParser = bool (*)(const intermediate::PrimitivePropertyData& data, void* destination,
                                BehaviorDefBuilder& behavior, std::string& error);

// The parser of the value type, null for a type no node property can hold ("pose",
// "animClip", "dataflowGraph", ...). The table is built once, on first use.
PropertyParser findPropertyParser(const DataType* type);

// The largest index a node member holds (a signed 16-bit value).
inline constexpr int kMaxPropertyIndex = 32767;

}  // namespace avatar::behavior
