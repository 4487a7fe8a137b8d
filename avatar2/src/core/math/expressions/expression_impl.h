#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/math/expressions/function_table.h"
#include "core/math/expressions/node.h"
#include "core/math/expressions/variable.h"

namespace math::expressions {

// A compiled expression: its text, the tree built from it under a root bracket node,
// one table entry per variable name and the scratch list of call arguments.
class ExpressionImpl {
 public:
  // The deepest tree a text may build, counted from the top operation down to the
  // innermost operand; deeper texts are refused so that no step outruns the stack.
  static constexpr int kMaxDepth = 256;

  ExpressionImpl();
  ExpressionImpl(const ExpressionImpl&) = delete;
  ExpressionImpl& operator=(const ExpressionImpl&) = delete;

  Result parse(const std::string& text);
  // Forgets the text, the tree and the variables.
  void reset();
  void markInitialized() { initialized_ = true; }

  Variable evaluate();

  const std::string& text() const { return text_; }
  Variable* findVariable(std::string_view name);
  // Ordered byte-wise, a prefix before the longer names it starts.
  const std::map<std::string_view, Variable>& variables() const { return variables_; }

 private:
  using NodeList = std::vector<std::unique_ptr<Node>>;
  // A stack of nodes; which end is its top is each user's choice.
  using NodeStack = std::deque<std::unique_ptr<Node>>;

  Result tokenize(NodeList& tokens) const;
  static void assignTokenRoles(NodeList& tokens);
  void enterVariables(const NodeList& tokens);

  // Shunting-yard over the tokens: the operator stack's top is its front, the output's
  // top its back.
  Result toPostfix(NodeList& tokens, NodeStack& output) const;
  static void pushBinaryOperator(std::unique_ptr<Node> node, NodeStack& operators, NodeStack& output);
  Result closeBracket(const Node& bracket, NodeStack& operators, NodeStack& output) const;

  Result buildTree(NodeList& tokens);
  Result buildSubtree(Node& node, NodeStack& output, int depth) const;
  Result buildBinary(Node& node, NodeStack& output, int depth) const;
  Result buildUnary(Node& node, NodeStack& output, int depth) const;
  Result buildCall(Node& node, NodeStack& output, int depth) const;
  Result failAt(const Node& node, std::string_view message) const;

  Node root_;
  std::string text_;
  std::map<std::string_view, Variable> variables_;
  const FunctionTable* functions_;
  bool initialized_ = false;
  std::vector<Variable> arguments_;
};

}  // namespace math::expressions
