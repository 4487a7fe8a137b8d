/*
 * Presents a caller's bytes as a std::istream by pointing the get area straight at them, so the
 * range must outlive the stream.
 */
#include "kinetra/span_stream.h"

#include <stdexcept>

namespace kinetra {

spanstreambuf::spanstreambuf(const char* data, size_t size) {
  char* begin = const_cast<char*>(data);  // the get area is only read
  setg(begin, begin, begin + size);
}

std::streamsize spanstreambuf::xsputn(const char*, std::streamsize) {
  throw std::runtime_error("spanstreambuf is not writable.");
}

// The base is constructed before buffer_, so it starts without one; rdbuf attaches it and clears
// the resulting error state.
ispanstream::ispanstream(const char* data, size_t size) : std::istream(nullptr), buffer_(data, size) {
  rdbuf(&buffer_);
}

}  // namespace kinetra
