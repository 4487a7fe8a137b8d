/*
 * Passes a whole file through a FIFO, reading the source only after the FIFO has a reader.
 */
#include "fifo_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

namespace texplug::testing {

void feedFifo(const std::filesystem::path& fifo, const std::filesystem::path& source) {
  const int out = open(fifo.c_str(), O_WRONLY);
  ASSERT_GE(out, 0);
  std::ifstream in(source, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const ssize_t written = write(out, bytes.data(), bytes.size());
  // Closing comes before the check, so the reader sees end of file even after a short write.
  close(out);
  ASSERT_EQ(written, static_cast<ssize_t>(bytes.size()));
}

}  // namespace texplug::testing
