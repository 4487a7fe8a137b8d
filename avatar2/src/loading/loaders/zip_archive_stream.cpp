/*
 * Lets the zip reader work on a ZipArchiveStream through a table of C callbacks, whether the bytes
 * lie in memory or in a file. The table carries the stream as its opaque pointer, the open
 * callback answers that pointer as the handle, and the later callbacks turn it back into the
 * stream. Reader and loader share one position per stream.
 */
#include "loading/loaders/zip_archive_stream.h"

#include <cstring>
#include <limits>

namespace loading::loaders {

namespace {

// The cast is exact because functions() stores a ZipArchiveStream pointer, not one to a derived
// class.
ZipArchiveStream& streamOf(voidpf stream) { return *static_cast<ZipArchiveStream*>(stream); }

voidpf ZCALLBACK openStream(voidpf opaque, const void*, int) { return opaque; }
uLong ZCALLBACK readStream(voidpf, voidpf stream, void* buffer, uLong count) {
  return static_cast<uLong>(streamOf(stream).read(buffer, count));
}
uLong ZCALLBACK writeStream(voidpf, voidpf, const void*, uLong) { return 0; }
ZPOS64_T ZCALLBACK tellStream(voidpf, voidpf stream) { return streamOf(stream).tell(); }
long ZCALLBACK seekStream(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  // A refused seek leaves the position where it was; the reader then finds what lies there.
  streamOf(stream).seek(offset, origin);
  return 0;
}
// The loader owns the stream: the reader's close leaves it alone.
int ZCALLBACK closeStream(voidpf, voidpf) { return 0; }
int ZCALLBACK streamError(voidpf, voidpf) { return 0; }

}  // namespace

zlib_filefunc64_def ZipArchiveStream::functions() {
  zlib_filefunc64_def table{};
  table.zopen64_file = openStream;
  table.zread_file = readStream;
  table.zwrite_file = writeStream;
  table.ztell64_file = tellStream;
  table.zseek64_file = seekStream;
  table.zclose_file = closeStream;
  table.zerror_file = streamError;
  table.opaque = this;
  return table;
}

// All or nothing: with 30 bytes left, a request for 40 copies none and leaves the position alone.
// The position is kept as the distance to the end, size_ - remaining_.
std::uint64_t ZipMemoryStream::read(void* buffer, std::uint64_t count) {
  if (count == 0 || count > remaining_) return 0;
  std::memcpy(buffer, base_ + (size_ - remaining_), count);
  remaining_ -= count;
  return count;
}

bool ZipMemoryStream::seek(std::uint64_t offset, int origin) {
  switch (origin) {
    case SEEK_SET:
      if (offset > size_) return false;
      remaining_ = size_ - offset;
      return true;
    case SEEK_CUR:
      // Comparing with what remains avoids a sum of position and offset that could overflow.
      if (offset > remaining_) return false;
      remaining_ -= offset;
      return true;
    case SEEK_END:
      remaining_ = 0;
      return true;
    default:
      return false;
  }
}

ZipFileStream::~ZipFileStream() {
  if (file_ != nullptr) std::fclose(file_);
}

// The stdio calls here get file_ as it is, so isOpen() must hold before reading, seeking or asking
// the position.
std::uint64_t ZipFileStream::read(void* buffer, std::uint64_t count) {
  return std::fread(buffer, 1, count, file_);
}

std::uint64_t ZipFileStream::tell() const {
  off_t position = ftello(file_);
  return position < 0 ? 0 : static_cast<std::uint64_t>(position);
}

bool ZipFileStream::seek(std::uint64_t offset, int origin) {
  // A larger offset would not fit the signed off_t of the cast below.
  if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return false;
  return fseeko(file_, static_cast<off_t>(offset), origin) == 0;
}

}  // namespace loading::loaders
