/*
 * Turns an expression's text into nodes in postfix order, in three steps that build on each other.
 * tokenize cuts the text into classified nodes, assignTokenRoles looks at neighbouring tokens to
 * tell calls from variables and a unary minus from a binary one, and toPostfix moves the nodes
 * into the output, holding operators on a stack until their operands are out. For 1 + 2 * 3 the
 * output is 1 2 3 * +. A failing step stops at the first problem and returns it as a Result.
 */
#include <utility>

#include "core/math/expressions/expression_impl.h"

// From text to postfix order: tokens, their roles, and the shunting-yard pass.
namespace math::expressions {

Result ExpressionImpl::tokenize(NodeList& tokens) const {
  Tokenizer tokenizer{{}, text_, 0};
  for (tokenizer.next(); !tokenizer.token.empty(); tokenizer.next()) {
    auto node = std::make_unique<Node>();
    // The tokenizer already stands just past the token, so position - 1 is the token's last
    // character: in "ab + c" the token ab leaves position at 2 and gets offset 1. The node keeps a
    // view into text_, which must outlive it unchanged.
    node->setToken(tokenizer.token, tokenizer.position - 1, classifyToken(tokenizer.token));
    if (node->kind == TokenKind::Invalid) {
      return failAt(*node, "Invalid token. Must be an operator, number, or alpha_numeric variable name:");
    }
    tokens.push_back(std::move(node));
  }
  return Result::ok();
}

void ExpressionImpl::assignTokenRoles(NodeList& tokens) {
  // Writing the bound as i + 1 keeps tokens[i + 1] in range and an empty list from wrapping
  // around. Only kind and category change, so token and offset still serve error messages.
  for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
    if (tokens[i]->kind == TokenKind::Var && tokens[i + 1]->kind == TokenKind::LeftBracket) {
      tokens[i]->category = NodeCategory::Operator;
      tokens[i]->kind = TokenKind::Function;
    }
  }
  // A minus is unary at the start, or between an operator that wants an operand and
  // something that starts one. Before a ! or after a ) or an operand it stays binary.
  for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
    Node& minus = *tokens[i];
    if (minus.kind != TokenKind::Minus) continue;
    bool unary = i == 0;
    if (!unary) {
      const TokenKind next = tokens[i + 1]->kind;
      const Node& previous = *tokens[i - 1];
      const bool operandFollows = next == TokenKind::Literal || next == TokenKind::Var ||
                                  next == TokenKind::Function || next == TokenKind::LeftBracket;
      const bool operatorPrecedes =
          previous.category == NodeCategory::Operator &&
          (previous.kind == TokenKind::LeftBracket || previous.kind == TokenKind::Comma || isBinary(previous.kind) ||
           isUnary(previous.kind));
      // In a - -b the first minus follows an operand and stays binary, while the second sits
      // between that minus and b and becomes unary.
      unary = operandFollows && operatorPrecedes;
    }
    if (unary) {
      minus.category = NodeCategory::Operator;
      minus.kind = TokenKind::UnaryMinus;
    }
  }
}

// The front of operators is the top of the stack. Nodes are moved out of tokens, which is left
// holding null pointers and cannot be read again, even after a failure.
Result ExpressionImpl::toPostfix(NodeList& tokens, NodeStack& output) const {
  NodeStack operators;
  for (auto& token : tokens) {
    std::unique_ptr<Node> node = std::move(token);
    if (node->category == NodeCategory::Operand) {
      // Because waiting unary operators go out at once, -a ^ 2 comes out as a, unary minus, 2, ^
      // and means (-a) ^ 2.
      output.push_back(std::move(node));
      // A unary operator applies to the operand right after it.
      while (!operators.empty() && isUnary(operators.front()->kind)) {
        output.push_back(std::move(operators.front()));
        operators.pop_front();
      }
      continue;
    }
    if (node->category != NodeCategory::Operator) return failAt(*node, "Internal parsing error: invalid node type at");
    // This path skips the switch, so a call met here gets no marker: in sin(x) + cos(y) only cos
    // is preceded by one.
    if (operators.empty()) {
      // Whatever it is; a stray ) or , is reported when the tree is built.
      operators.push_front(std::move(node));
      continue;
    }
    switch (node->kind) {
      case TokenKind::LeftBracket:
      case TokenKind::UnaryMinus:
      case TokenKind::Not: operators.push_front(std::move(node)); break;
      case TokenKind::RightBracket:
        if (Result closed = closeBracket(*node, operators, output); !closed.success) return closed;
        break;
      case TokenKind::Comma:
        // Completes the argument that just ended but leaves the ( in place for the next one: max(a
        // + b, c) gives a b + , c max.
        while (!operators.empty() && operators.front()->kind != TokenKind::LeftBracket) {
          output.push_back(std::move(operators.front()));
          operators.pop_front();
        }
        output.push_back(std::move(node));
        break;
      case TokenKind::Function: {
        // Marks where the call's arguments begin. It goes straight to the output, not through the
        // operand branch, so the minus waiting in -sin(x) is not applied to the marker.
        auto marker = std::make_unique<Node>();
        marker->setToken(node->token, node->offset, TokenKind::ArgumentMarker);
        output.push_back(std::move(marker));
        operators.push_front(std::move(node));
        break;
      }
      default:
        if (!isBinary(node->kind)) return failAt(*node, "Internal logic error at");
        pushBinaryOperator(std::move(node), operators, output);
        break;
    }
  }
  // An unclosed ( is flushed with the rest: (a + b gives a b + (.
  for (; !operators.empty(); operators.pop_front()) output.push_back(std::move(operators.front()));
  return Result::ok();
}

// Everything but ^ associates to the left.
void ExpressionImpl::pushBinaryOperator(std::unique_ptr<Node> node, NodeStack& operators, NodeStack& output) {
  const int strength = precedence(node->kind);
  while (!operators.empty()) {
    const Node& top = *operators.front();
    if (!isBinary(top.kind) && !isUnary(top.kind)) break;
    const int topStrength = precedence(top.kind);
    // At equal strength the waiting operator goes out first, so a - b - c gives a b - c -. For ^
    // it stays, so 2 ^ 3 ^ 2 gives 2 3 2 ^ ^, which is 512.
    if (topStrength < strength || (topStrength == strength && node->kind == TokenKind::Power)) break;
    output.push_back(std::move(operators.front()));
    operators.pop_front();
  }
  operators.push_front(std::move(node));
}

Result ExpressionImpl::closeBracket(const Node& bracket, NodeStack& operators, NodeStack& output) const {
  while (!operators.empty() && operators.front()->kind != TokenKind::LeftBracket) {
    output.push_back(std::move(operators.front()));
    operators.pop_front();
  }
  if (operators.empty()) return failAt(bracket, "no matching brackets found");
  operators.pop_front();
  // A Function directly under the bracket owns it. Its arguments are now complete, so it goes out
  // before any operator that follows the call.
  if (!operators.empty() && operators.front()->kind == TokenKind::Function) {
    output.push_back(std::move(operators.front()));
    operators.pop_front();
  }
  return Result::ok();
}

}  // namespace math::expressions
