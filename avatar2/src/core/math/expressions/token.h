#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace math::expressions {

// The kind of a token and of the tree node made from it. The binary operators are
// exactly Plus to Or, the unary ones UnaryMinus and Not.
enum class TokenKind : std::uint8_t {
  Invalid = 0,
  Literal = 1,
  Var = 2,
  LeftBracket = 3,
  RightBracket = 4,
  Comma = 5,
  ArgumentMarker = 6,  // made by the parser: where a call's arguments begin
  Plus = 8,
  Minus = 9,
  Multiply = 10,
  Divide = 11,
  Power = 12,
  Equal = 13,
  NotEqual = 14,
  Greater = 15,
  GreaterEqual = 16,
  Less = 17,
  LessEqual = 18,
  And = 19,
  Or = 20,
  UnaryMinus = 22,
  Not = 23,
  Function = 24,
};

enum class NodeCategory : std::uint8_t { None = 0, Operand = 1, Operator = 2 };

inline bool isBinary(TokenKind kind) { return kind >= TokenKind::Plus && kind <= TokenKind::Or; }
inline bool isUnary(TokenKind kind) { return kind == TokenKind::UnaryMinus || kind == TokenKind::Not; }

// The category a token of that kind gets.
NodeCategory categoryOf(TokenKind kind);
// Binding strength of an operator: 2 for + and -; 3 for *, / and every comparison and
// logical operator; 4 for ^; 5 for the unary operators; 0 for everything else.
int precedence(TokenKind kind);
// "+", "func", "- (u)", ...; "invalid" for values that name no kind.
const char* tokenKindName(TokenKind kind);
TokenKind classifyToken(std::string_view token);

// Splits a text into tokens: names and numbers run up to the next separator (blank,
// operator character or comma); each separator but a blank is a token of its own,
// except the two-character operators ==, !=, >= and <=. A carriage return is no blank.
struct Tokenizer {
  std::string_view token;  // the current token; empty at the end
  std::string_view text;
  std::size_t position = 0;  // where the search for the next token starts

  // Moves to the next token; leaves token empty when the text is exhausted.
  void next();
};

}  // namespace math::expressions
