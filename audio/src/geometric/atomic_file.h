#pragma once

#include <cstdio>
#include <string>

namespace kyxa {

// A file written whole or not at all: the bytes go to a temporary file beside the
// target, which replaces the target only once everything is written and closed. A
// process that ends mid-write leaves the target as it was (and the temporary file).
class AtomicFile {
 public:
  // Opens the temporary file with the stdio mode ("wb" or "w").
  AtomicFile(const char* path, const char* mode);
  ~AtomicFile();  // removes the temporary file unless committed
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  std::FILE* get() const { return file_; }
  explicit operator bool() const { return file_ != nullptr; }
  // Flushes and closes the temporary file, then renames it over the target: true
  // when every step succeeded (the target is then the new file).
  bool commit();

 private:
  std::string target_;
  std::string temporary_;
  std::FILE* file_ = nullptr;
};

}  // namespace kyxa
