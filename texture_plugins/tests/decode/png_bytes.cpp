/*
 * Assembles PNG files in memory as a signature followed by chunks, with zlib supplying the
 * checksums and the compressed image data.
 */
#include "png_bytes.h"

#include <zlib.h>

namespace texplug::testing {
namespace {

void putBigEndian(Bytes& bytes, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<uint8_t>(value >> shift));
}

}  // namespace

// The length counts the data alone while the CRC also covers the type, so the two are joined
// before the checksum is taken.
void putChunk(Bytes& file, const char* type, const Bytes& data) {
  putBigEndian(file, static_cast<uint32_t>(data.size()));
  Bytes typed(type, type + 4);
  typed.insert(typed.end(), data.begin(), data.end());
  file.insert(file.end(), typed.begin(), typed.end());
  putBigEndian(file, static_cast<uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

Bytes zeroPng(uint32_t width, uint32_t height, uint8_t colorType, const Bytes& before) {
  Bytes file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  Bytes header;
  putBigEndian(header, width);
  putBigEndian(header, height);
  header.insert(header.end(), {8, colorType, 0, 0, 0});
  putChunk(file, "IHDR", header);
  file.insert(file.end(), before.begin(), before.end());
  // Each row starts with its filter byte, 0 for none: 7 pixels of colour type 6 make 29 bytes.
  const Bytes row(1 + static_cast<size_t>(width) * (colorType == 6 ? 4 : 3), 0);
  z_stream deflater{};
  deflateInit(&deflater, Z_BEST_COMPRESSION);
  Bytes compressed;
  Bytes out(1 << 16);
  // The extra pass at y == height feeds no input and only finishes the stream.
  for (uint32_t y = 0; y <= height; ++y) {
    const bool last = y == height;
    deflater.next_in = const_cast<Bytef*>(row.data());
    deflater.avail_in = last ? 0 : static_cast<uInt>(row.size());
    // A completely filled buffer may mean more output is waiting, so deflate runs again until it
    // leaves room.
    do {
      deflater.next_out = out.data();
      deflater.avail_out = static_cast<uInt>(out.size());
      deflate(&deflater, last ? Z_FINISH : Z_NO_FLUSH);
      compressed.insert(compressed.end(), out.data(), out.data() + (out.size() - deflater.avail_out));
    } while (deflater.avail_out == 0);
  }
  deflateEnd(&deflater);
  putChunk(file, "IDAT", compressed);
  putChunk(file, "IEND", {});
  return file;
}

}  // namespace texplug::testing
