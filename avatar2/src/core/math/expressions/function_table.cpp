/*
 * Fills the table of built-ins on the first call to instance and answers lookups by name and
 * argument count. An outer map leads from a name to its forms, and an inner one from an argument
 * count to a function pointer. Node::resolveFunction asks hasName and then find, so it can tell an
 * unknown name from a wrong number of arguments.
 */
#include "core/math/expressions/function_table.h"

#include "core/math/expressions/builtin_functions.h"
#include "core/memory/allocator.h"

namespace math::expressions {

const FunctionTable& FunctionTable::instance() {
  // Never destroyed: expressions on workers hold pointers into it to the process's end.
  static const FunctionTable* const table = [] {
    // Lives until the lambda returns, so it spans both the construction and the registration.
    const mem::UntrackedScope untracked;
    auto* made = new FunctionTable();
    made->registerBuiltins();
    return made;
  }();
  return *table;
}

// The count must cover what the function indexes: sqrt reads arguments[0] without checking the
// size. Forms sharing a name must differ in count, as vec3 does with 3 and 2; otherwise the later
// one replaces the earlier.
void FunctionTable::registerBuiltins() {
  add("sqrt", 1, &builtins::sqrt);
  add("sin", 1, &builtins::sin);
  add("cos", 1, &builtins::cos);
  add("min", 2, &builtins::min);
  add("max", 2, &builtins::max);
  add("lerp", 3, &builtins::lerp);
  add("slerp", 3, &builtins::slerp);
  add("clamp", 3, &builtins::clamp);
  add("rand", 0, &builtins::rand);
  add("vec2", 2, &builtins::vec2);
  add("vec3", 3, &builtins::vec3FromFloats);
  add("vec3", 2, &builtins::vec3FromVec2);
  add("vec4", 4, &builtins::vec4FromFloats);
  add("vec4", 2, &builtins::vec4FromVec3);
  add("quat", 4, &builtins::quatFromFloats);
  add("quat", 1, &builtins::quatFromEuler);
  add("mat4x4", 4, &builtins::mat4x4);
  add("dot", 2, &builtins::dot);
  add("rotate", 2, &builtins::rotate);
  add("cross", 2, &builtins::cross);
  add("normalize", 1, &builtins::normalize);
  add("abs", 1, &builtins::abs);
  add("mod", 2, &builtins::mod);
}

void FunctionTable::add(std::string_view name, std::size_t argumentCount, Function function) {
  auto entry = functions_.find(name);
  if (entry == functions_.end()) entry = functions_.emplace(Name(name), Forms()).first;
  entry->second.insert_or_assign(argumentCount, function);
}

bool FunctionTable::hasName(std::string_view name) const { return functions_.find(name) != functions_.end(); }

const Function* FunctionTable::find(std::string_view name, std::size_t argumentCount) const {
  const auto entry = functions_.find(name);
  if (entry == functions_.end()) return nullptr;
  const auto form = entry->second.find(argumentCount);
  return form == entry->second.end() ? nullptr : &form->second;
}

}  // namespace math::expressions
