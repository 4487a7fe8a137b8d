/*
 * Reads single entries of zip archives into memory through minizip. Both public functions end in
 * readEntry: archiveEntry passes the built archive's path, while zipEntry first writes its bytes
 * to a temporary file. A failure at any step gives an empty vector, so callers can't tell a
 * missing entry from an empty one.
 */
#include "default_archive_entries.h"

#include <gtest/gtest.h>
#include <unzip.h>

#include <cstdio>
#include "built_paths.h"

namespace render_test {
namespace {

Bytes readEntry(const std::string& path, const std::string& name) {
  Bytes bytes;
  unzFile archive = unzOpen64(path.c_str());
  if (archive == nullptr) return bytes;
  unz_file_info64 info{};
  if (unzLocateFile(archive, name.c_str(), 1) == UNZ_OK && unzOpenCurrentFile(archive) == UNZ_OK) {
    if (unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK) {
      // Sized in full first, so that one read must deliver the whole entry; a short count or a
      // negative error code clears it.
      bytes.resize(info.uncompressed_size);
      if (unzReadCurrentFile(archive, bytes.data(), static_cast<unsigned>(bytes.size())) !=
          static_cast<int>(bytes.size()))
        bytes.clear();
    }
    unzCloseCurrentFile(archive);
  }
  unzClose(archive);
  return bytes;
}

}  // namespace

Bytes archiveEntry(const std::string& name) { return readEntry(testkit::builtPath(DEFAULT_ARCHIVE), name); }

Bytes zipEntry(const Bytes& zip, const std::string& name) {
  // minizip reads archives from files: the inner one gets a file of its own.
  const std::string path = ::testing::TempDir() + "inner_package.zip";
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return {};
  const bool written = std::fwrite(zip.data(), 1, zip.size(), file) == zip.size();
  // Closing flushes the buffered bytes, which readEntry needs on disk when it opens the same path.
  std::fclose(file);
  Bytes bytes = written ? readEntry(path, name) : Bytes{};
  std::remove(path.c_str());
  return bytes;
}

}  // namespace render_test
