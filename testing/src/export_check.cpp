#include "testkit/export_check.h"

#include <cxxabi.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>

#include "testkit/run_program.h"

namespace testkit {
namespace {

bool isIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Removes comments and preprocessor lines (with their continuations); string and
// character literals are kept whole.
std::string stripCommentsAndDirectives(std::string_view text) {
  std::string out;
  bool lineStart = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (lineStart && c == '#') {
      while (i < text.size() && !(text[i] == '\n' && text[i - 1] != '\\')) ++i;
      out += '\n';
      continue;
    }
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i < text.size() && text[i] != '\n') ++i;
      out += '\n';
      lineStart = true;
      continue;
    }
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      auto end = text.find("*/", i + 2);
      i = end == std::string_view::npos ? text.size() : end + 1;
      out += ' ';
      continue;
    }
    if (c == '"' || c == '\'') {
      std::size_t start = i;
      for (++i; i < text.size() && text[i] != c; ++i) {
        if (text[i] == '\\') ++i;
      }
      out.append(text.substr(start, i - start + 1));
      lineStart = false;
      continue;
    }
    out += c;
    if (c == '\n') {
      lineStart = true;
    } else if (!std::isspace(static_cast<unsigned char>(c))) {
      lineStart = false;
    }
  }
  return out;
}

// Drops linkage specifications and attribute groups, which carry parentheses and
// braces that are not part of a declarator.
std::string dropLinkageAndAttributes(const std::string& text) {
  static const std::regex linkage(R"(extern\s*"C(\+\+)?")");
  std::string out = std::regex_replace(text, linkage, " ");
  for (std::string_view keyword : {"__attribute__", "__declspec"}) {
    for (auto at = out.find(keyword); at != std::string::npos; at = out.find(keyword, at)) {
      auto open = out.find('(', at);
      if (open == std::string::npos) break;
      std::size_t depth = 0;
      std::size_t end = open;
      for (; end < out.size(); ++end) {
        if (out[end] == '(') ++depth;
        if (out[end] == ')' && --depth == 0) break;
      }
      out.replace(at, std::min(end, out.size() - 1) - at + 1, " ");
    }
  }
  return out;
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

// A statement with the namespace it stands in ("a::b::", or empty at file scope).
struct ScopedStatement {
  std::string scope;
  std::string text;
};

// The name a namespace block opens, or empty when the text before a brace is no
// namespace head.
std::string namespaceName(std::string_view head) {
  static const std::regex pattern(R"(^namespace\s+([A-Za-z_][A-Za-z0-9_:]*)$)");
  const std::string text(trim(head));
  std::smatch match;
  return std::regex_match(text, match, pattern) ? match[1].str() : std::string();
}

// Top-level statements: a brace that opens a statement is a linkage block and a
// namespace head opens a named scope, both looked into; any other brace is a body,
// skipped. Function definitions are dropped.
std::vector<ScopedStatement> topLevelStatements(const std::string& text) {
  std::vector<ScopedStatement> statements;
  std::vector<std::string> scopes{""};  // one entry per open linkage or namespace block
  std::string current;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '{') {
      if (trim(current).empty()) {
        scopes.push_back(scopes.back());
        continue;
      }
      if (auto name = namespaceName(current); !name.empty()) {
        scopes.push_back(scopes.back() + name + "::");
        current.clear();
        continue;
      }
      std::size_t depth = 1;
      while (++i < text.size() && depth > 0) {
        if (text[i] == '{') ++depth;
        if (text[i] == '}') --depth;
      }
      --i;
      if (current.find('(') != std::string::npos) {
        current.clear();
      } else {
        current += "{}";
      }
    } else if (c == '}') {
      if (scopes.size() > 1) scopes.pop_back();
      current.clear();
    } else if (c == ';') {
      statements.push_back({scopes.back(), current});
      current.clear();
    } else {
      current += c;
    }
  }
  return statements;
}

// Whether a statement declares an object defined elsewhere: "extern const T name".
bool isExternObject(std::string_view statement) {
  static const std::regex externWord(R"((^|\s)extern\s)");
  const std::string text(statement);
  return text.find('(') == std::string::npos && std::regex_search(text, externWord);
}

// The declared name of a function declaration or an extern object declaration, or
// empty for anything else.
std::string declaredName(std::string_view statement) {
  statement = trim(statement);
  if (statement.starts_with("typedef") && (statement.size() == 7 || !isIdentifierChar(statement[7]))) return {};
  if (statement.find("{}") != std::string_view::npos) return {};
  std::string_view before;
  if (isExternObject(statement)) {
    before = statement;
  } else {
    auto open = statement.find('(');
    if (open == std::string_view::npos) return {};
    auto after = trim(statement.substr(open + 1));
    if (!after.empty() && after.front() == '*') return {};  // a pointer to a function
    before = trim(statement.substr(0, open));
  }
  std::size_t start = before.size();
  while (start > 0 && isIdentifierChar(before[start - 1])) --start;
  return std::string(before.substr(start));
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// A C++ symbol by the name its header declares: "_Z8GetWidthv" is "GetWidth".
// Plain names stay as they are.
std::string sourceName(const std::string& symbol) {
  if (!symbol.starts_with("_Z")) return symbol;
  int status = 0;
  char* demangled = abi::__cxa_demangle(symbol.c_str(), nullptr, nullptr, &status);
  if (status != 0 || !demangled) return symbol;
  std::string name(demangled);
  std::free(demangled);
  return name.substr(0, name.find('('));
}

std::vector<std::string> declaredSymbols(std::string_view headerText) {
  std::vector<std::string> names;
  for (const auto& statement : topLevelStatements(dropLinkageAndAttributes(stripCommentsAndDirectives(headerText)))) {
    auto name = declaredName(statement.text);
    if (!name.empty()) names.push_back(statement.scope + name);
  }
  return names;
}

std::expected<std::vector<std::string>, std::string> exportedSymbols(const std::filesystem::path& library) {
  auto run = runProgram({"nm", "-D", "--defined-only", library.string()});
  if (!run) return std::unexpected(run.error());
  if (run->exitCode != 0) return std::unexpected("nm failed on " + library.string());
  std::vector<std::string> names;
  std::istringstream lines(run->output);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string address, type, name;
    fields >> address >> type >> name;
    if (name.empty() || type == "A") continue;  // absolute symbols name version nodes
    names.push_back(name.substr(0, name.find('@')));
  }
  return names;
}

std::expected<ExportReport, std::string> checkExports(const std::filesystem::path& library,
                                                      const std::vector<std::filesystem::path>& headers) {
  auto exported = exportedSymbols(library);
  if (!exported) return std::unexpected(exported.error());
  std::set<std::string> declared;
  for (const auto& header : headers) {
    if (!std::filesystem::is_regular_file(header)) return std::unexpected("no header " + header.string());
    for (auto& name : declaredSymbols(readFile(header))) declared.insert(std::move(name));
  }
  std::set<std::string> present;
  for (const auto& symbol : *exported) present.insert(sourceName(symbol));
  ExportReport report;
  std::ranges::set_difference(present, declared, std::back_inserter(report.undocumented));
  std::ranges::set_difference(declared, present, std::back_inserter(report.missing));
  return report;
}

}  // namespace testkit
