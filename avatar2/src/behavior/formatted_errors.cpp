/*
 * Formats an error message from arguments whose types are known only at run time, then passes it
 * to reportError.
 */
#define FMT_HEADER_ONLY
#include <fmt/args.h>
#include <fmt/format.h>

#include "behavior/node_eval_context.h"

namespace avatar::behavior {

void NodeEvalContext::reportFormatted(std::int32_t level, const char* file, std::int32_t line, std::string_view format,
                                      std::span<const FormatArgument> arguments) {
  fmt::dynamic_format_arg_store<fmt::format_context> store;
  // Visiting stores each argument as the type it holds, which its format specifier is checked
  // against.
  for (const FormatArgument& argument : arguments)
    std::visit([&store](const auto& value) { store.push_back(value); }, argument.value());
  std::string message;
  try {
    message = fmt::vformat(fmt::string_view(format.data(), format.size()), store);
  } catch (const fmt::format_error&) {
    // A malformed format still gets reported, as its raw text.
    message.assign(format);
  }
  reportError(level, file, line, message);
}

}  // namespace avatar::behavior
