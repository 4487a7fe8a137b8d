/*
 * Wraps minizip: add writes one whole entry, and the archive is closed once, by finish or else by
 * the destructor.
 */
#include "zip_writer.h"

#include <zip.h>
#include <zlib.h>

ZipWriter::ZipWriter(const std::string& path) : archive_(zipOpen64(path.c_str(), APPEND_STATUS_CREATE)) {}

ZipWriter::~ZipWriter() {
  if (archive_ != nullptr) zipClose(archive_, nullptr);
}

bool ZipWriter::add(const std::string& name, const std::vector<std::uint8_t>& bytes, int method,
                    unsigned long attributes) {
  zip_fileinfo info{};
  // Midnight on 1 January 1980; months count from 0.
  info.tmz_date = {0, 0, 0, 1, 0, 1980};
  info.external_fa = attributes;
  if (zipOpenNewFileInZip(archive_, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                          Z_BEST_COMPRESSION) != ZIP_OK)
    return false;
  bool written = bytes.empty() ||
                 zipWriteInFileInZip(archive_, bytes.data(), static_cast<unsigned>(bytes.size())) == ZIP_OK;
  // The close stands first so that it runs even after a failed write.
  return zipCloseFileInZip(archive_) == ZIP_OK && written;
}

// Method 0 stores without compression; 0x10 is the DOS directory attribute.
bool ZipWriter::addDirectory(const std::string& name) { return add(name, {}, 0, 0x10); }

bool ZipWriter::addDeflated(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  return add(name, bytes, Z_DEFLATED, 0);
}

bool ZipWriter::finish() {
  bool closed = zipClose(archive_, nullptr) == ZIP_OK;
  // Keeps the destructor from closing it again.
  archive_ = nullptr;
  return closed;
}
