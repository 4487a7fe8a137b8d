#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Entries of the default archive that the build writes (DEFAULT_ARCHIVE).
namespace render_test {

using Bytes = std::vector<std::uint8_t>;

// The entry's bytes; empty when it is not there.
Bytes archiveEntry(const std::string& name);
// An entry of a zip archive held in memory (the archive's packages are zips themselves).
Bytes zipEntry(const Bytes& zip, const std::string& name);

}  // namespace render_test
