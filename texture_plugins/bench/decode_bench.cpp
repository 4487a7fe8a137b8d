// Decode throughput of the plug-ins' decoders against the libraries' own plain read
// loops on the same files: the decoders add only their row placement and tiling.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "../tests/support/plain_jpeg_decode.h"
#include "decode/decoded_image.h"
#include "platform/paths.h"

namespace {

// At 2048 by 1536 an image has 3,145,728 pixels, and both sides divide evenly by 4 and by 2, the
// two numbers of the grid.
constexpr int kWidth = 2048;
constexpr int kHeight = 1536;
constexpr texplug::TileGrid kGrid{4, 2};

// Gradients with grain, as photographs have: the grain keeps the entropy coder busy
// the way real images do.
uint8_t sample(int x, int y, int channel) {
  // Multiplication binds tighter than ^, so three products are mixed. The arithmetic is unsigned,
  // where overflow wraps by definition, and the result depends on the arguments alone, so each run
  // encodes the same picture.
  uint32_t grain = static_cast<uint32_t>(x) * 2654435761u ^ static_cast<uint32_t>(y) * 40503u ^
                   static_cast<uint32_t>(channel) * 97u;
  grain ^= grain >> 15;
  // The divisors stretch each gradient over the full byte range: 2047 / 8, 1535 / 6 and (2047 +
  // 1535) / 14 all come to 255.
  const int base = channel == 0 ? x / 8 : channel == 1 ? y / 6 : (x + y) / 14;
  // The grain adds 0 to 23, and a sum above 255 wraps in the cast: 255 + 23 = 278 is stored as 22.
  return static_cast<uint8_t>(base + static_cast<int>(grain % 24));
}

// The benchmark's two images, written once into a folder removed at exit. Each
// benchmark asks for them before its timed loop, so no iteration writes them.
struct Images {
  std::filesystem::path folder;
  std::string jpeg;
  std::string png;

  // The folder and both paths must be set before the two writers run, since they read the paths
  // from the members.
  Images() {
    std::string pattern = (platform::userTemporaryDirectory() / "kyx-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    folder = pattern;
    jpeg = (folder / "image.jpg").string();
    png = (folder / "image.png").string();
    writeJpeg();
    writePng();
  }
  ~Images() {
    // Failure to remove the folder is ignored, as a destructor that runs at exit has nobody to
    // report it to.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  void writeJpeg() const {
    std::FILE* out = std::fopen(jpeg.c_str(), "wb");
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The error manager is linked into info by pointer, so it has to live as long as info does.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, out);
    info.image_width = kWidth;
    info.image_height = kHeight;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set first; the quality comes
    // after, or the defaults would overwrite it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(kWidth * 3);
    for (int y = 0; y < kHeight; ++y) {
      // Here x counts bytes, not pixels: byte 7 is pixel 2, channel 1.
      for (int x = 0; x < kWidth * 3; ++x) row[x] = sample(x / 3, y, x % 3);
      JSAMPROW rows[1] = {row.data()};
      jpeg_write_scanlines(&info, rows, 1);
    }
    // Finishing writes out the buffered end of the file, so it has to come before fclose.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(out);
  }

  void writePng() const {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = kWidth;
    image.height = kHeight;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * 3);
    for (size_t i = 0; i < pixels.size(); ++i) {
      // The index is split into column, row and channel: 6146 / 3 is pixel 2048, which is column 0
      // of row 1, and 6146 % 3 is channel 2.
      pixels[i] = sample(static_cast<int>(i / 3 % kWidth), static_cast<int>(i / 3 / kWidth), static_cast<int>(i % 3));
    }
    // The zero after the pixels is the row stride, which libpng takes to mean rows packed without
    // padding.
    png_image_write_to_file(&image, png.c_str(), 0, pixels.data(), 0, nullptr);
  }
};

const Images& images() {
  // Made on the first call and kept until exit, so the c_str() pointers the benchmarks take stay
  // valid throughout their loops.
  static const Images made;
  return made;
}

void countPixels(benchmark::State& state) {
  // Must follow the timed loop, when the iteration count is final. kIsRate divides by the time
  // taken: 10 iterations are about 31.5 megapixels, which in half a second gives about 63 MP/s.
  // Starting with a double keeps the product out of integer range limits.
  state.counters["MP/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kWidth * kHeight / 1e6,
                                              benchmark::Counter::kIsRate);
}


// libpng's plain read loop, as the JPEG library's: every row into a new image buffer, in file order.
std::unique_ptr<uint8_t[]> readPngPlain(const char* path, bool filler) {
  std::FILE* file = std::fopen(path, "rb");
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back to this point, where the benchmark gives up, as a failed
  // decode has no useful timing.
  if (setjmp(png_jmpbuf(png))) std::abort();
  png_init_io(png, file);
  png_read_info(png, info);
  // The filler turns three bytes a pixel into four. It has to be requested before
  // png_read_update_info, so that the row size below includes it: 8192 bytes instead of 6144 for a
  // row of 2048 pixels.
  if (filler) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_read_update_info(png, info);
  const size_t rowBytes = png_get_rowbytes(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  // new without an initialiser leaves the bytes unset, so the timing has no share of clearing
  // memory that is overwritten anyway.
  std::unique_ptr<uint8_t[]> pixels(new uint8_t[rowBytes * height]);
  std::vector<png_bytep> rows(height);
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = pixels.get() + y * rowBytes;
  png_read_image(png, rows.data());
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return pixels;
}

void BM_JpegPlainRgb(benchmark::State& state) {
  const char* path = images().jpeg.c_str();
  // DoNotOptimize keeps the compiler from dropping a decode whose result is unused. The result is
  // destroyed within the iteration, so allocating and freeing the image are part of the time.
  for (auto _ : state) benchmark::DoNotOptimize(texplug::plainJpegDecode(path, JCS_RGB));
  countPixels(state);
}
BENCHMARK(BM_JpegPlainRgb)->Unit(benchmark::kMillisecond);

void BM_PictorDecode(benchmark::State& state) {
  const char* path = images().jpeg.c_str();
  // Read this against BM_JpegPlainRgb, which decodes the same file.
  for (auto _ : state) benchmark::DoNotOptimize(texplug::decodeJpegImage(path));
  countPixels(state);
}
BENCHMARK(BM_PictorDecode)->Unit(benchmark::kMillisecond);

void BM_JpegPlainRgbx(benchmark::State& state) {
  const char* path = images().jpeg.c_str();
  // Four bytes a pixel, the layout to hold against the tiled decoder that follows.
  for (auto _ : state) benchmark::DoNotOptimize(texplug::plainJpegDecode(path, JCS_EXT_RGBX));
  countPixels(state);
}
BENCHMARK(BM_JpegPlainRgbx)->Unit(benchmark::kMillisecond);

void BM_TesselDecode(benchmark::State& state) {
  const char* path = images().jpeg.c_str();
  // Each iteration yields the 4 × 2 = 8 tiles of the grid.
  for (auto _ : state) benchmark::DoNotOptimize(texplug::decodeJpegTiles(path, kGrid));
  countPixels(state);
}
BENCHMARK(BM_TesselDecode)->Unit(benchmark::kMillisecond);

void BM_PngPlainRgb(benchmark::State& state) {
  const char* path = images().png.c_str();
  // Without the filler the rows keep the file's three bytes a pixel.
  for (auto _ : state) benchmark::DoNotOptimize(readPngPlain(path, false));
  countPixels(state);
}
BENCHMARK(BM_PngPlainRgb)->Unit(benchmark::kMillisecond);

void BM_GlazierDecode(benchmark::State& state) {
  const char* path = images().png.c_str();
  for (auto _ : state) benchmark::DoNotOptimize(texplug::decodePngImage(path));
  countPixels(state);
}
BENCHMARK(BM_GlazierDecode)->Unit(benchmark::kMillisecond);

void BM_PngPlainRgba(benchmark::State& state) {
  const char* path = images().png.c_str();
  // With the filler each pixel gains a fourth byte of 0xFF, as an opaque alpha would be.
  for (auto _ : state) benchmark::DoNotOptimize(readPngPlain(path, true));
  countPixels(state);
}
BENCHMARK(BM_PngPlainRgba)->Unit(benchmark::kMillisecond);

void BM_VitrumDecode(benchmark::State& state) {
  const char* path = images().png.c_str();
  for (auto _ : state) benchmark::DoNotOptimize(texplug::decodePngTiles(path, kGrid));
  countPixels(state);
}
BENCHMARK(BM_VitrumDecode)->Unit(benchmark::kMillisecond);

}  // namespace
