/*
 * Makes a uniquely named directory on construction, fills it through write, and removes it with
 * its contents on destruction.
 */
#include "testkit/temp_dir.h"

#include <stdlib.h>

#include <cerrno>
#include <fstream>
#include <system_error>

#include "platform/paths.h"

namespace testkit {

TempDir::TempDir() {
  std::string pattern = (platform::userTemporaryDirectory() / "kyx-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern holds the real path afterwards and must be a
  // writable string.
  if (!mkdtemp(pattern.data())) throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
  path_ = pattern;
}

TempDir::~TempDir() {
  // The error code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempDir::write(const std::filesystem::path& relative, std::string_view contents) const {
  auto file = path_ / relative;
  // A relative path such as a/b.txt gets its folder a first, since opening a stream creates no
  // directories.
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
  if (!out) throw std::system_error(errno, std::generic_category(), "write " + file.string());
  return file;
}

}  // namespace testkit
