#include <string>
#include <string_view>
#include <utility>

#include "core/math/expressions/expression_impl.h"

// From postfix order to the tree, taking nodes from the top of the output. A call's
// argument marker ends its arguments and is never taken as an operand.
namespace math::expressions {
namespace {

bool topIsMarker(const std::deque<std::unique_ptr<Node>>& output) {
  return !output.empty() && output.back()->kind == TokenKind::ArgumentMarker;
}

// The next operand on the output, or null when there is none before the marker.
std::unique_ptr<Node> takeOperand(std::deque<std::unique_ptr<Node>>& output) {
  if (output.empty() || topIsMarker(output)) return nullptr;
  std::unique_ptr<Node> node = std::move(output.back());
  output.pop_back();
  return node;
}

static_assert(ExpressionImpl::kMaxDepth == 256, "the depth message names the limit");
constexpr std::string_view kDepthMessage = "Expression is nested more than 256 levels deep at";

}  // namespace

Result ExpressionImpl::buildTree(NodeList& tokens) {
  NodeStack output;
  if (Result ordered = toPostfix(tokens, output); !ordered.success) return ordered;
  if (output.empty()) return Result::failure("Expressions evaluating to void are illegal");
  root_.left = std::move(output.back());
  output.pop_back();
  if (Result built = buildSubtree(*root_.left, output, 1); !built.success) return built;
  if (!output.empty()) {
    return failAt(*root_.left,
                  "Expression contains an error and can't be parsed completely (output stack is not empty - usually "
                  "this means unmatched brackets)");
  }
  return Result::ok();
}

Result ExpressionImpl::buildSubtree(Node& node, NodeStack& output, int depth) const {
  if (depth > kMaxDepth) return failAt(node, kDepthMessage);
  if (node.category == NodeCategory::Operand) {
    return output.empty() ? Result::ok() : failAt(node, "Internal logic error at");
  }
  if (isBinary(node.kind)) return buildBinary(node, output, depth);
  if (isUnary(node.kind)) return buildUnary(node, output, depth);
  switch (node.kind) {
    case TokenKind::Function:
      if (topIsMarker(output)) {
        output.pop_back();
        return Result::ok();
      }
      return output.empty() ? Result::ok() : buildCall(node, output, depth);
    case TokenKind::LeftBracket:
    case TokenKind::RightBracket: return failAt(node, "No matching bracket found for");
    case TokenKind::Comma:
      if (output.empty()) return Result::failure("A comma must be followed by an expression");
      return buildCall(node, output, depth);
    default: return failAt(node, "Internal logic error at");
  }
}

// Missing operands are left for validation to report.
Result ExpressionImpl::buildBinary(Node& node, NodeStack& output, int depth) const {
  node.right = takeOperand(output);
  if (!node.right) return Result::ok();
  if (node.right->category == NodeCategory::Operator) {
    if (Result built = buildSubtree(*node.right, output, depth + 1); !built.success) return built;
  }
  node.left = takeOperand(output);
  if (node.left && node.left->category == NodeCategory::Operator) {
    return buildSubtree(*node.left, output, depth + 1);
  }
  return Result::ok();
}

Result ExpressionImpl::buildUnary(Node& node, NodeStack& output, int depth) const {
  node.left = takeOperand(output);
  if (!node.left) return Result::failure("An unary operator must be followed by an operand");
  if (node.left->category == NodeCategory::Operator) return buildSubtree(*node.left, output, depth + 1);
  return Result::ok();
}

// A call or a comma: the argument on top becomes left, a comma below it right.
Result ExpressionImpl::buildCall(Node& node, NodeStack& output, int depth) const {
  // An empty argument, as in f(, a): the comma has only the call's marker below it.
  if (topIsMarker(output)) return Result::failure("A comma must be followed by an expression");
  node.left = std::move(output.back());
  output.pop_back();
  if (node.left->category == NodeCategory::Operator) {
    if (node.left->kind == TokenKind::Comma) return Result::failure("Comma must be following a literal or a variable");
    if (Result built = buildSubtree(*node.left, output, depth + 1); !built.success) return built;
  }
  if (output.empty()) return Result::ok();
  if (output.back()->kind == TokenKind::Comma) {
    node.right = std::move(output.back());
    output.pop_back();
    return buildSubtree(*node.right, output, depth + 1);
  }
  if (topIsMarker(output)) output.pop_back();
  return Result::ok();
}

}  // namespace math::expressions
