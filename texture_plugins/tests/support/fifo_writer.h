#pragma once

#include <filesystem>

namespace texplug::testing {

// Opens the FIFO for writing, which waits for its reader, and writes the source
// file's bytes into it; fails the test when either step fails.
void feedFifo(const std::filesystem::path& fifo, const std::filesystem::path& source);

}  // namespace texplug::testing
