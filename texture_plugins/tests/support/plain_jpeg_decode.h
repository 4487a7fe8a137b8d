#pragma once

// The JPEG library's plain read loop: the file through its standard file source, every
// row into a new image buffer in file order. The reference the tile tests compare with
// and the benchmarks' anchor; header-only, so a benchmark takes it without the tests'
// support library.
#include <cstdint>
#include <cstdio>
#include <memory>

#include <jpeglib.h>

namespace texplug {

// The decode in `space`, rows top-down; null when the file does not open.
inline std::unique_ptr<std::uint8_t[]> plainJpegDecode(const char* path, J_COLOR_SPACE space) {
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return nullptr;
  jpeg_decompress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, file);
  jpeg_read_header(&info, TRUE);
  info.out_color_space = space;
  jpeg_start_decompress(&info);
  const std::size_t rowBytes = static_cast<std::size_t>(info.output_width) * info.output_components;
  std::unique_ptr<std::uint8_t[]> pixels(new std::uint8_t[rowBytes * info.output_height]);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = pixels.get() + info.output_scanline * rowBytes;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  std::fclose(file);
  return pixels;
}

}  // namespace texplug
