#pragma once

#include <cstddef>
#include <istream>
#include <streambuf>

namespace kinetra {

// A read-only stream buffer over a caller-owned byte range; nothing is copied.
class spanstreambuf : public std::streambuf {
 public:
  spanstreambuf(const char* data, size_t size);

 protected:
  // Writing a sequence is refused with std::runtime_error("spanstreambuf is not writable.").
  std::streamsize xsputn(const char* data, std::streamsize count) override;
};

class ispanstream : public std::istream {
 public:
  ispanstream(const char* data, size_t size);

 private:
  spanstreambuf buffer_;
};

}  // namespace kinetra
