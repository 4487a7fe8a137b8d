#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/math/expressions/function_table.h"
#include "core/math/expressions/token.h"
#include "core/math/expressions/variable.h"

namespace math::expressions {

// One token while parsing, then one node of the expression tree.
//
// Binary operators hold their operands in left and right, unary operators theirs in
// left. A call holds its last argument in left and, in right, a chain of commas
// running towards the first argument: each comma holds one argument in left and the
// next comma in right.
struct Node {
  Node() = default;
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  NodeCategory category = NodeCategory::None;
  TokenKind kind = TokenKind::Invalid;
  std::string_view token;  // into the expression's text
  std::uint64_t offset = 0;  // index of the token's last character
  std::unique_ptr<Node> left;
  std::unique_ptr<Node> right;
  Variable value{0.0};  // a literal's number, an operator's result
  // Where this node's value lives: its own value, or a variable's table entry.
  Variable* valuePointer = &value;
  const Function* function = nullptr;  // the built-in a call is bound to

  // Stores the token and sets the category (and a literal's number).
  void setToken(std::string_view text, std::uint64_t tokenOffset, TokenKind tokenKind);

  // The message followed by the token, its offset and the text with a caret under
  // the token's last character.
  std::string formatError(std::string_view text, std::string_view message) const;

  // Checks that every operator has its operands and binds every call to a function
  // of the table; arguments is scratch space for counting them.
  Result validate(std::string_view text, const FunctionTable& functions, std::vector<Variable>& arguments);
  Result resolveFunction(const FunctionTable& functions, std::vector<Variable>& arguments);

  // Evaluates the subtree, children before parents and left before right, writing
  // each operator's result into its own value. Allocates nothing unless it fails.
  Result evaluate(std::vector<Variable>& arguments);
  Result evaluateSelf(std::vector<Variable>& arguments);
  Result evaluateBinary();

  // The values of a call's arguments in source order.
  void collectArguments(std::vector<Variable>& arguments) const;
  void appendCommaArguments(std::vector<Variable>& arguments) const;
};

}  // namespace math::expressions
