#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include <ioapi.h>

namespace loading::loaders {

// The bytes of one zip archive as the zip reader walks them. The loader reads raw
// entries through the same stream, under its lock.
class ZipArchiveStream {
 public:
  virtual ~ZipArchiveStream() = default;
  // Reads up to count bytes and answers how many it read.
  virtual std::uint64_t read(void* buffer, std::uint64_t count) = 0;
  virtual std::uint64_t tell() const = 0;
  // False, position unchanged, when the offset lies outside the archive.
  virtual bool seek(std::uint64_t offset, int origin) = 0;

  // Reads count bytes at an absolute offset.
  bool readAt(std::uint64_t offset, void* buffer, std::uint64_t count) {
    return seek(offset, SEEK_SET) && read(buffer, count) == count;
  }
  // The zip reader's callback table over this stream.
  zlib_filefunc64_def functions();
};

// An archive lying in memory that outlives the stream.
class ZipMemoryStream final : public ZipArchiveStream {
 public:
  ZipMemoryStream(const std::uint8_t* data, std::uint64_t size) : base_(data), size_(size), remaining_(size) {}
  std::uint64_t read(void* buffer, std::uint64_t count) override;
  std::uint64_t tell() const override { return size_ - remaining_; }
  bool seek(std::uint64_t offset, int origin) override;

 private:
  const std::uint8_t* base_;
  std::uint64_t size_;
  std::uint64_t remaining_;
};

// An archive file, open for reading while the stream exists.
class ZipFileStream final : public ZipArchiveStream {
 public:
  explicit ZipFileStream(const std::string& path) : file_(std::fopen(path.c_str(), "rb")) {}
  ~ZipFileStream() override;
  ZipFileStream(const ZipFileStream&) = delete;
  ZipFileStream& operator=(const ZipFileStream&) = delete;

  bool isOpen() const { return file_ != nullptr; }
  std::uint64_t read(void* buffer, std::uint64_t count) override;
  std::uint64_t tell() const override;
  bool seek(std::uint64_t offset, int origin) override;

 private:
  std::FILE* file_;
};

}  // namespace loading::loaders
