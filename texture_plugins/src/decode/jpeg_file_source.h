#pragma once

#include <array>
#include <cstdio>

#include <jpeglib.h>

namespace texplug {

// A source for the library that reads an open file as its standard file source does
// (an empty file is an error, a file that ends early gets an end-of-image marker and a
// warning), through a buffer sixteen times as large: the library's faster entropy
// decoding runs only while the buffer holds a few kilobytes ahead of it.
struct JpegFileSource {
  jpeg_source_mgr manager;  // first: the library's source pointer points at the whole
  std::FILE* file;
  bool atStart;
  std::array<JOCTET, size_t{64} << 10> buffer;
};

// Makes source info's source, reading file. Plain C state only, so the decoder's
// recovery jump may leave it behind.
void attachFileSource(j_decompress_ptr info, JpegFileSource& source, std::FILE* file);

}  // namespace texplug
