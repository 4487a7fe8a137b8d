/*
 * Supports fuzzing of the image decoders: it puts the fuzzer's bytes into a file, derives a tile
 * grid from their number, and checks what a decoder returned. A broken promise ends in abort,
 * which the fuzzer records as a crash. Pixel buffers are also read up to their last expected byte,
 * so that a memory checker can notice one that is too short.
 */
#include "image_file.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "fuzzkit/scratch_folder.h"

namespace texplug::fuzzing {
namespace {

struct InputFile {
  std::string path = fuzzkit::scratchPath("texture_fuzz_input").string();
  ~InputFile() { std::remove(path.c_str()); }
};

// Being volatile, it forces the sum to be computed, so the compiler cannot drop the reads.
volatile std::uint32_t readSink = 0;

void readAll(const std::uint8_t* bytes, std::size_t size) {
  std::uint32_t sum = 0;
  // Samples every 61st byte to stay quick, then the last one, where a short buffer would show:
  // size 100 reads bytes 0, 61 and 99.
  for (std::size_t i = 0; i < size; i += 61) sum += bytes[i];
  if (size > 0) sum += bytes[size - 1];
  readSink = readSink + sum;
}

}  // namespace

const char* writeInputFile(const std::uint8_t* data, std::size_t size) {
  // One file serves the whole run and is overwritten by each call, so the returned path stays the
  // same while its contents change.
  static const InputFile file;
  std::FILE* out = std::fopen(file.path.c_str(), "wb");
  if (!out || std::fwrite(data, 1, size, out) != size || std::fclose(out) != 0) std::abort();
  return file.path.c_str();
}

TileGrid gridFor(std::size_t size) {
  // Each number lies between 1 and 3 and depends on the size alone, so an input replays with the
  // same grid: size 7 gives 2 and 3.
  return TileGrid{static_cast<std::int32_t>(1 + size % 3), static_cast<std::int32_t>(1 + size / 3 % 3)};
}

void checkDecoded(const std::optional<DecodedImage>& image, std::int32_t bytesPerPixel) {
  // No image means that the decoder refused the input, which is a valid outcome.
  if (!image) return;
  if (image->width <= 0 || image->height <= 0 || !image->pixels) std::abort();
  const std::size_t row = static_cast<std::size_t>(image->width) * static_cast<std::size_t>(bytesPerPixel);
  // Rounds the row up to the alignment: 5 pixels of 3 bytes are 15, which at alignment 4 becomes
  // 16. The last row needs no padding, so two such rows span 16 + 15 = 31 bytes.
  const std::size_t stride = (row + image->rowAlignment - 1) / image->rowAlignment * image->rowAlignment;
  readAll(image->pixels.get(), stride * static_cast<std::size_t>(image->height - 1) + row);
}

void checkDecoded(const std::optional<TiledImage>& image, TileGrid grid) {
  if (!image) return;
  if (image->tileWidth <= 0 || image->tileHeight <= 0 ||
      image->tiles.size() != static_cast<std::size_t>(grid.across) * static_cast<std::size_t>(grid.down)) {
    std::abort();
  }
  for (const auto& tile : image->tiles) {
    if (!tile) std::abort();
    // Tiles are taken as four bytes a pixel with no padding between rows.
    readAll(tile.get(), static_cast<std::size_t>(image->tileWidth) * 4 * static_cast<std::size_t>(image->tileHeight));
  }
}

}  // namespace texplug::fuzzing
