#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes a zip archive with fixed entry times, so the same content gives the same bytes.
class ZipWriter {
 public:
  explicit ZipWriter(const std::string& path);
  ~ZipWriter();
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  bool isOpen() const { return archive_ != nullptr; }
  bool addDirectory(const std::string& name);
  bool addDeflated(const std::string& name, const std::vector<std::uint8_t>& bytes);
  // Closes the archive; false when writing its directory failed.
  bool finish();

 private:
  bool add(const std::string& name, const std::vector<std::uint8_t>& bytes, int method, unsigned long attributes);

  void* archive_;
};
