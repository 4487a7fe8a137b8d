#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "behavior/node_instance.h"
#include "core/math/expressions/expression.h"
#include "core/math/expressions/variable.h"

namespace avatar::behavior {

class DataflowGraph;

// Evaluates an expression text with its variables bound to the named inputs of "var".
class alignas(8) MathExpressionNode : public NodeInstanceStateful {
 public:
  struct NameHash {
    std::size_t operator()(const std::string& name) const;
  };
  using VariableInputs = std::unordered_map<std::string, NodeInputLink, NameHash>;
  struct State {
    math::expressions::Expression expression;
    bool ok = false;
    std::string message;
  };
  static State compile(const std::string& text, const VariableInputs& inputs);
  static void initState(State& state, DataflowGraph& graph, const MathExpressionNode& node);

  std::string expression;
  NodeOutputLink value;
  NodeOutputLink error;
  VariableInputs var;
};

// Holds a math variable per graph instance: the "value" property until "set" delivers one.
class alignas(16) MathVariableNode : public NodeInstanceStateful {
 public:
  using State = math::expressions::Variable;
  static void initState(State& state, DataflowGraph& graph, const MathVariableNode& node);

  NodeInputLink set;
  NodeOutputLink outputValue;
  math::expressions::Variable value;
};

}  // namespace avatar::behavior
