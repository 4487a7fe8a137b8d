#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/math/expressions/untracked_allocator.h"
#include "core/math/expressions/variable.h"

namespace math::expressions {

// A built-in function. It is called with exactly the number of arguments it was
// registered under and checks only their types, answering a failed value on misuse.
using Function = Variable (*)(const std::vector<Variable>& arguments);

// The process-wide table of built-in functions, by name and argument count. It is
// filled once and never changes afterwards, so expressions keep plain pointers to its
// entries and read it without a lock.
class FunctionTable {
 public:
  // The table, filled with the built-ins on the first call.
  static const FunctionTable& instance();

  FunctionTable(const FunctionTable&) = delete;
  FunctionTable& operator=(const FunctionTable&) = delete;

  bool hasName(std::string_view name) const;
  // The function of that name taking that many arguments, or null.
  const Function* find(std::string_view name, std::size_t argumentCount) const;

 private:
  FunctionTable() = default;
  void registerBuiltins();
  // Stores the function under the name and count, replacing an earlier one.
  void add(std::string_view name, std::size_t argumentCount, Function function);

  using Name = std::basic_string<char, std::char_traits<char>, UntrackedAllocator<char>>;
  using Forms = std::unordered_map<std::size_t, Function, std::hash<std::size_t>, std::equal_to<std::size_t>,
                                   UntrackedAllocator<std::pair<const std::size_t, Function>>>;
  std::map<Name, Forms, std::less<>, UntrackedAllocator<std::pair<const Name, Forms>>> functions_;
};

}  // namespace math::expressions
