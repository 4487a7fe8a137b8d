/*
 * Runs a text through tokens, roles, variables and tree building to validation, and later
 * evaluates the tree. The stages share text_ and variables_, which tokens and tree point into.
 */
#include "core/math/expressions/expression_impl.h"

namespace math::expressions {

ExpressionImpl::ExpressionImpl() : functions_(&FunctionTable::instance()) { reset(); }

void ExpressionImpl::reset() {
  // The tree points into the text and the variable table, so it goes first.
  root_.left.reset();
  root_.right.reset();
  root_.token = {};
  root_.offset = 0;
  root_.category = NodeCategory::Operator;
  root_.kind = TokenKind::LeftBracket;
  variables_.clear();
  text_.clear();
  initialized_ = false;
}

Result ExpressionImpl::parse(const std::string& text) {
  reset();
  // Stored before tokenizing because the variable table's keys are views that need text outliving
  // the call.
  text_ = text;
  NodeList tokens;
  if (Result tokenized = tokenize(tokens); !tokenized.success) return tokenized;
  assignTokenRoles(tokens);
  enterVariables(tokens);
  if (Result built = buildTree(tokens); !built.success) return built;
  // Success leaves initialized_ false; the caller sets it through markInitialized.
  return root_.validate(text_, *functions_, arguments_);
}

void ExpressionImpl::enterVariables(const NodeList& tokens) {
  for (const auto& token : tokens) {
    if (token->category != NodeCategory::Operand || token->kind != TokenKind::Var) continue;
    // In "a + a" both tokens get the same entry, starting at 0.0. Map entries do not move, so the
    // pointers survive later insertions.
    token->valuePointer = &variables_.try_emplace(token->token, 0.0).first->second;
  }
}

Variable* ExpressionImpl::findVariable(std::string_view name) {
  const auto entry = variables_.find(name);
  return entry == variables_.end() ? nullptr : &entry->second;
}

Variable ExpressionImpl::evaluate() {
  // Tested before the flag, so an emptied expression gets this message even when marked
  // initialized.
  if (text_.empty()) return Variable::makeError("Expression isn't set");
  if (!initialized_) return Variable::makeError("Expression is not valid: " + text_);
  Result done = root_.evaluate(arguments_);
  if (!done.success) return Variable::makeError(std::move(done.message));
  return root_.value;
}

Result ExpressionImpl::failAt(const Node& node, std::string_view message) const {
  return Result::failure(node.formatError(text_, message));
}

}  // namespace math::expressions
