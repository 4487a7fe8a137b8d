#pragma once

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "testkit/temp_dir.h"

namespace test_support {

// For the life of the object the runtime starts without a disk cache: the temporary
// folder is a fresh one in which a file stands where the cache folder would go. The
// disk cache matches every URI, so tests of URIs that no loader serves run without it.
class NoDiskCache {
 public:
  NoDiskCache() {
    if (const char* value = std::getenv("TMPDIR")) saved_ = value;
    std::ofstream(folder_.path() / "Velmon") << "in the way";
    setenv("TMPDIR", folder_.path().c_str(), 1);
  }
  ~NoDiskCache() {
    if (saved_)
      setenv("TMPDIR", saved_->c_str(), 1);
    else
      unsetenv("TMPDIR");
  }
  NoDiskCache(const NoDiskCache&) = delete;
  NoDiskCache& operator=(const NoDiskCache&) = delete;

 private:
  std::optional<std::string> saved_;
  testkit::TempDir folder_;
};

}  // namespace test_support
