/*
 * Splits text into tokens and describes them. Tokenizer::next cuts out one token per call,
 * classifyToken decides its kind from its characters alone, and categoryOf and precedence give the
 * grouping and binding strength that the postfix pass works with. The character sets at the top
 * steer both the cutting and the classifying, so a change to one affects both.
 */
#include "core/math/expressions/token.h"

#include <algorithm>
#include <array>

namespace math::expressions {
namespace {

constexpr std::string_view kBlanks = " \n\t";
constexpr std::string_view kSeparators = " \n\t+-*/^()=!<>,";
constexpr std::string_view kOperatorCharacters = "+-*/^()=!<>";
constexpr std::string_view kNumberCharacters = "0123456789.";
// Digits and the dot belong to names as well, so pos.x is a single variable token.
constexpr std::string_view kNameCharacters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_0123456789.";
constexpr std::array<std::string_view, 6> kTwoCharacterOperators = {"==", "!=", ">=", "<=", "&&", "||"};

bool isOneOf(char c, std::string_view set) { return set.find(c) != std::string_view::npos; }

bool consistsOf(std::string_view token, std::string_view set) {
  return token.find_first_not_of(set) == std::string_view::npos;
}

}  // namespace

// A kind that fits neither group gets None, which toPostfix and evaluateSelf refuse as an internal
// error.
NodeCategory categoryOf(TokenKind kind) {
  switch (kind) {
    case TokenKind::Literal:
    case TokenKind::Var:
    case TokenKind::ArgumentMarker: return NodeCategory::Operand;
    case TokenKind::LeftBracket:
    case TokenKind::RightBracket:
    case TokenKind::Comma:
    case TokenKind::UnaryMinus:
    case TokenKind::Not:
    case TokenKind::Function: return NodeCategory::Operator;
    default: return isBinary(kind) ? NodeCategory::Operator : NodeCategory::None;
  }
}

// A higher number binds tighter: in a * b ^ c the ^ has 4 against 3, so * waits and the output is
// a b c ^ *. The 0 for other kinds is not compared, because pushBinaryOperator first checks that
// the stack top is binary or unary.
int precedence(TokenKind kind) {
  switch (kind) {
    case TokenKind::Plus:
    case TokenKind::Minus: return 2;
    case TokenKind::Power: return 4;
    case TokenKind::UnaryMinus:
    case TokenKind::Not: return 5;
    default: return isBinary(kind) ? 3 : 0;
  }
}

const char* tokenKindName(TokenKind kind) {
  switch (kind) {
    case TokenKind::Literal: return "literal";
    case TokenKind::Var: return "var";
    case TokenKind::LeftBracket: return "(";
    case TokenKind::RightBracket: return ")";
    case TokenKind::Comma: return ",";
    case TokenKind::ArgumentMarker: return "|";
    case TokenKind::Plus: return "+";
    case TokenKind::Minus: return "-";
    case TokenKind::Multiply: return "*";
    case TokenKind::Divide: return "/";
    case TokenKind::Power: return "^";
    case TokenKind::Equal: return "==";
    case TokenKind::NotEqual: return "!=";
    case TokenKind::Greater: return ">";
    case TokenKind::GreaterEqual: return ">=";
    case TokenKind::Less: return "<";
    case TokenKind::LessEqual: return "<=";
    case TokenKind::And: return "&&";
    case TokenKind::Or: return "||";
    case TokenKind::UnaryMinus: return "- (u)";
    case TokenKind::Not: return "!";
    case TokenKind::Function: return "func";
    case TokenKind::Invalid: break;
  }
  return "invalid";
}

// Sees one token without its neighbours, so it answers Minus for every - and Var for a function's
// name. UnaryMinus and Function are assigned later by assignTokenRoles, and ArgumentMarker comes
// from toPostfix.
TokenKind classifyToken(std::string_view token) {
  if (token.size() == 1) {
    switch (token[0]) {
      case '!': return TokenKind::Not;
      case '(': return TokenKind::LeftBracket;
      case ')': return TokenKind::RightBracket;
      case '*': return TokenKind::Multiply;
      case '+': return TokenKind::Plus;
      case ',': return TokenKind::Comma;
      case '-': return TokenKind::Minus;
      case '/': return TokenKind::Divide;
      case '<': return TokenKind::Less;
      case '>': return TokenKind::Greater;
      case '^': return TokenKind::Power;
      // Single digits and letters go on to the tests below; a lone = matches none of them and ends
      // as Invalid.
      default: break;
    }
  }
  if (token == "==") return TokenKind::Equal;
  if (token == "!=") return TokenKind::NotEqual;
  if (token == ">=") return TokenKind::GreaterEqual;
  if (token == "<=") return TokenKind::LessEqual;
  if (token == "&&") return TokenKind::And;
  if (token == "||") return TokenKind::Or;
  // Must precede the set tests, since consistsOf is true for an empty token and would make it a
  // Literal.
  if (token.empty()) return TokenKind::Invalid;
  // Literal is tested before Var because a number also consists of name characters. One letter is
  // enough to make a Var, so 1e5 is a variable name.
  if (consistsOf(token, kNumberCharacters)) return TokenKind::Literal;
  if (consistsOf(token, kNameCharacters)) return TokenKind::Var;
  return TokenKind::Invalid;
}

void Tokenizer::next() {
  const std::size_t start = text.find_first_not_of(kBlanks, position);
  // Only blanks are left. The empty token ends the loop in tokenize, and further calls keep
  // returning it.
  if (start == std::string_view::npos) {
    token = {};
    position = text.size();
    return;
  }
  if (!isOneOf(text[start], kSeparators)) {
    // Without a later separator the search gives npos, the largest size, and min turns it into the
    // end of the text.
    const std::size_t end = std::min(text.find_first_of(kSeparators, start), text.size());
    token = text.substr(start, end - start);
    position = end;
    return;
  }
  std::size_t length = 1;
  // Two operator characters are joined only if they form a listed pair: a>=-1 splits into a, >=, -
  // and 1, while in x<-1 the < stands alone. The size test keeps the second character inside the
  // text.
  if (isOneOf(text[start], kOperatorCharacters) && start + 1 < text.size() &&
      isOneOf(text[start + 1], kOperatorCharacters)) {
    const std::string_view pair = text.substr(start, 2);
    if (std::find(kTwoCharacterOperators.begin(), kTwoCharacterOperators.end(), pair) != kTwoCharacterOperators.end()) {
      length = 2;
    }
  }
  token = text.substr(start, length);
  position = start + length;
}

}  // namespace math::expressions
