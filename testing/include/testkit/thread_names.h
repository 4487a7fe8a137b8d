#pragma once

#include <string>
#include <vector>

namespace testkit {

// The names of the process's threads as the system lists them now (cut to 15
// characters), one per thread, including threads just joined that are still listed.
std::vector<std::string> threadNames();

// How many of the process's threads carry this name (cut to 15 characters), read until
// the count is `expected` or two seconds have passed: a new thread names itself once it
// runs, and a joined one can stay listed for a moment after its join returns.
int threadsNamedOnce(const std::string& name, int expected);

}  // namespace testkit
