/*
 * Gives a node its token, formats errors that point into the text, and gathers a call's arguments
 * from the tree. Validation uses the gathered list for its size, evaluation for its values.
 */
#include "core/math/expressions/node.h"

#include <charconv>

namespace math::expressions {

void Node::setToken(std::string_view text, std::uint64_t tokenOffset, TokenKind tokenKind) {
  token = text;
  offset = tokenOffset;
  kind = tokenKind;
  category = categoryOf(tokenKind);
  if (tokenKind == TokenKind::Literal) {
    // The longest valid prefix: "1.5.2" reads 1.5, a lone "." reads 0.
    double number = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), number, std::chars_format::fixed);
    value.set(number);
  }
}

std::string Node::formatError(std::string_view text, std::string_view message) const {
  std::string formatted(message);
  formatted.append(" \"").append(token).append("\", offset: ").append(std::to_string(offset));
  formatted.append("\n").append(text).append("\n");
  // The offset is that of the token's last character, so for ab at the start of the text one space
  // precedes the caret.
  formatted.append(offset, ' ').append("^\n");
  return formatted;
}

void Node::collectArguments(std::vector<Variable>& arguments) const {
  arguments.clear();
  // Right goes before left to restore source order: for max(a, b, c) the comma chain yields a and
  // b, then left adds c.
  if (right) right->appendCommaArguments(arguments);
  if (left) arguments.push_back(*left->valuePointer);
}

void Node::appendCommaArguments(std::vector<Variable>& arguments) const {
  if (right) {
    if (right->kind == TokenKind::Comma) {
      right->appendCommaArguments(arguments);
    } else {
      arguments.push_back(*right->valuePointer);
    }
  }
  if (left) arguments.push_back(*left->valuePointer);
}

}  // namespace math::expressions
