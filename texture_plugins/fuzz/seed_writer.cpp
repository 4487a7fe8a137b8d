// seed_writer <jpeg|png> <folder>: writes the decoders' seed files: for JPEG, colour,
// grey, CMYK, progressive and arithmetic-coded files written with the library, a
// 12-bit file (an 8-bit file whose frame header claims 12 bits), and truncated and
// corrupt ones; for PNG, every colour type at 8 bits, 16-bit, palette with
// transparency, interlaced, truncated and corrupt files.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <jpeglib.h>

#include "test_images.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace images = texplug::testing;

struct JpegOptions {
  J_COLOR_SPACE colorSpace = JCS_RGB;
  int components = 3;
  bool progressive = false;
  bool arithmetic = false;
};

Bytes jpegFile(int width, int height, JpegOptions options) {
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = options.components;
  info.in_color_space = options.colorSpace;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 80, TRUE);
  if (options.progressive) jpeg_simple_progression(&info);
  info.arith_code = options.arithmetic ? TRUE : FALSE;
  jpeg_start_compress(&info, TRUE);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width * options.components));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < options.components; ++c) {
        row[static_cast<std::size_t>(x * options.components + c)] = images::patternSample(x, y, c % 3);
      }
    }
    JSAMPROW pointer = row.data();
    jpeg_write_scanlines(&info, &pointer, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  Bytes bytes(buffer, buffer + size);
  std::free(buffer);
  return bytes;
}

// The frame header's precision byte set to 12, in an extended-sequential frame.
Bytes twelveBit(Bytes file) {
  for (std::size_t i = 0; i + 4 < file.size(); ++i) {
    if (file[i] == 0xFF && file[i + 1] == 0xC0) {
      file[i + 1] = 0xC1;
      file[i + 4] = 12;
      break;
    }
  }
  return file;
}

Bytes truncated(Bytes file) {
  file.resize(file.size() * 2 / 3);
  return file;
}

// Bytes past the headers changed, so the library meets bad entropy data or a bad
// checksum.
Bytes corrupt(Bytes file) {
  for (std::size_t i = file.size() / 2; i < file.size() - 8; i += 17) file[i] ^= 0x5A;
  return file;
}

Bytes pngFile(const images::PngFile& png) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "texture_seed_writer.png";
  images::writePng(path, png);
  std::ifstream in(path, std::ios::binary);
  Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(path);
  return bytes;
}

bool writeSeed(const std::string& folder, std::string_view name, const Bytes& bytes) {
  std::ofstream out(folder + "/" + std::string(name), std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

bool writeJpegSeeds(const std::string& folder) {
  const Bytes colour = jpegFile(13, 9, {});
  return writeSeed(folder, "colour.jpg", colour) &&
         writeSeed(folder, "grey.jpg", jpegFile(9, 7, {.colorSpace = JCS_GRAYSCALE, .components = 1})) &&
         writeSeed(folder, "cmyk.jpg", jpegFile(8, 8, {.colorSpace = JCS_CMYK, .components = 4})) &&
         writeSeed(folder, "progressive.jpg", jpegFile(17, 11, {.progressive = true})) &&
         writeSeed(folder, "arithmetic.jpg", jpegFile(10, 10, {.arithmetic = true})) &&
         writeSeed(folder, "twelve_bit.jpg", twelveBit(colour)) &&
         writeSeed(folder, "truncated.jpg", truncated(colour)) && writeSeed(folder, "corrupt.jpg", corrupt(colour));
}

bool writePngSeeds(const std::string& folder) {
  bool written = true;
  for (const int colorType : {0, 2, 3, 4, 6}) {
    written = written && writeSeed(folder, "type" + std::to_string(colorType) + ".png",
                                   pngFile(images::patternPng(7, 5, colorType)));
  }
  const images::PngFile rgb = images::patternPng(9, 6, 2);
  const Bytes rgbFile = pngFile(rgb);
  return written && writeSeed(folder, "sixteen_bit.png", pngFile(images::patternPng(5, 4, 6, 16))) &&
         writeSeed(folder, "interlaced.png", pngFile(images::interlaced(rgb))) &&
         writeSeed(folder, "truncated.png", truncated(rgbFile)) && writeSeed(folder, "corrupt.png", corrupt(rgbFile));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::string_view kind = argv[1];
  if (kind == "jpeg") return writeJpegSeeds(argv[2]) ? 0 : 1;
  if (kind == "png") return writePngSeeds(argv[2]) ? 0 : 1;
  return 2;
}
