/*
 * Declares the constant and boolean nodes as plain data, links and properties, whose evaluation is
 * registered separately. The operators are stateless structs passed as template arguments, so they
 * add no field to the node.
 */
#pragma once

#include "behavior/node_instance.h"
#include "behavior/value_types.h"

namespace avatar::behavior {

// Gives its "value" property.
template <typename T>
class alignas(alignof(T) > 8 ? alignof(T) : 8) ConstValueNode : public NodeInstance {
 public:
  NodeOutputLink outputValue;
  // Value-initialised, so a number or bool reads as zero or false when the property is not given.
  T value{};
};

class BooleanNotNode : public NodeInstance {
 public:
  NodeInputLink input;
  NodeOutputLink output;
};

namespace Boolean {
struct And {
  static constexpr const char* kName = "BooleanAnd";
  static bool apply(bool a, bool b) { return a && b; }
};
struct Or {
  static constexpr const char* kName = "BooleanOr";
  static bool apply(bool a, bool b) { return a || b; }
};
// True when exactly one input is true: true and false give true, true and true give false.
struct Xor {
  static constexpr const char* kName = "BooleanXor";
  static bool apply(bool a, bool b) { return a != b; }
};
}  // namespace Boolean

// Applies the operator to "inputA" and "inputB"; both are always read.
template <typename Operator>
class BinaryOperatorNode : public NodeInstance {
 public:
  NodeInputLink inputA;
  NodeInputLink inputB;
  NodeOutputLink output;
};

namespace nodes {
void registerConstNodes();
void registerBooleanNodes();
}  // namespace nodes

}  // namespace avatar::behavior
