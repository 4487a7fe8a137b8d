#pragma once

#include <string>
#include <vector>

namespace testkit {

// The names of the process's threads as the system lists them now (cut to 15
// characters), one per thread, including threads just joined that are still listed.
std::vector<std::string> threadNames();

}  // namespace testkit
