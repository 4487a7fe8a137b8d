#pragma once

#include <expected>
#include <functional>
#include <string>

namespace testkit {

// Runs body in a child process traced by this one, as under a debugger (the child's
// TracerPid is this process), and answers what the child wrote to standard error. The
// error says why it could not run, or that body did not return normally. The child
// may write up to a pipe's capacity (64 KiB).
std::expected<std::string, std::string> runTraced(const std::function<void()>& body);

}  // namespace testkit
