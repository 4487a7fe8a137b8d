#include "decode/png_reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <png.h>

#include "decode/image_limits.h"

namespace texplug {
namespace {

// The library version the read structures are made for; any 1.6 release reads them.
constexpr char kPngVersion[] = "1.6.32";
constexpr size_t kSignatureBytes = 8;

// The largest block the library is given at once: the file's size, or 16 MiB when
// the file is smaller or its size is not known (a pipe). Its own chunk limit
// (8,000,000 bytes) only warns when a chunk declares more; it then allocates and
// clears a buffer of the declared length, up to 2 GiB for a file of a few bytes,
// before finding the file too short. A chunk it holds whole cannot be longer than
// the file, and its other blocks (rows, inflate buffers, text it inflates up to its
// chunk limit) stay below 16 MiB: a row of the widest image it reads, 1,000,000
// pixels of 16-bit RGBA, is 8 MB.
constexpr png_alloc_size_t kMinLibraryBlockLimit = png_alloc_size_t{16} << 20;

png_alloc_size_t libraryBlockLimit(std::FILE* file) {
  struct stat status{};
  const bool sized = ::fstat(::fileno(file), &status) == 0 && S_ISREG(status.st_mode);
  return sized ? std::max(kMinLibraryBlockLimit, static_cast<png_alloc_size_t>(status.st_size)) : kMinLibraryBlockLimit;
}

png_voidp allocateLibraryBlock(png_structp png, png_alloc_size_t size) {
  const auto* limit = static_cast<const png_alloc_size_t*>(png_get_mem_ptr(png));
  return size <= *limit ? std::malloc(size) : nullptr;
}

void freeLibraryBlock(png_structp, png_voidp block) { std::free(block); }

void expandToEightBitColour(png_structp png, png_infop info, PngTransforms transforms) {
  png_set_expand(png);  // palette to RGB, low-depth grey to 8 bits, transparency to alpha
  png_set_strip_16(png);
  const png_byte colorType = png_get_color_type(png, info);
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  if (transforms.withFiller) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
}

// Holds only plain C state, so the jump back skips no destructor.
bool readRows(std::FILE* file, PngTransforms transforms, PngRowSink& sink) {
  png_alloc_size_t blockLimit = libraryBlockLimit(file);
  png_structp png = png_create_read_struct_2(kPngVersion, nullptr, nullptr, nullptr, &blockLimit,
                                             allocateLibraryBlock, freeLibraryBlock);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  png_infop endInfo = info ? png_create_info_struct(png) : nullptr;
  if (!endInfo) {
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, &endInfo);
    return false;
  }
  png_init_io(png, file);
  png_set_sig_bytes(png, kSignatureBytes);
  png_read_info(png, info);

  expandToEightBitColour(png, info, transforms);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);

  PngLayout layout;
  layout.width = static_cast<int32_t>(png_get_image_width(png, info));
  layout.height = static_cast<int32_t>(png_get_image_height(png, info));
  layout.colorType = png_get_color_type(png, info);
  layout.channels = png_get_channels(png, info);
  layout.rowBytes = static_cast<uint32_t>(png_get_rowbytes(png, info));
  layout.interlaced = passes > 1;
  if (!withinImageLimits(png_get_image_width(png, info), png_get_image_height(png, info),
                         png_get_rowbytes(png, info)) ||
      !sink.begin(layout)) {
    png_destroy_read_struct(&png, &info, &endInfo);
    return false;
  }
  const int32_t rows = layout.interlaced ? layout.height : sink.rowsWanted();
  for (int pass = 0; pass < passes; ++pass) {
    for (int32_t y = 0; y < rows; ++y) {
      png_read_row(png, sink.rowTarget(y), nullptr);
      if (pass == passes - 1) sink.rowRead(y);
    }
  }
  png_destroy_read_struct(&png, &info, &endInfo);
  return true;
}

}  // namespace

bool readPng(const char* path, PngTransforms transforms, PngRowSink& sink) {
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return false;
  png_byte signature[kSignatureBytes];
  bool decoded = std::fread(signature, 1, kSignatureBytes, file) == kSignatureBytes &&
                 png_sig_cmp(signature, 0, kSignatureBytes) == 0 && readRows(file, transforms, sink);
  std::fclose(file);
  return decoded;
}

}  // namespace texplug
