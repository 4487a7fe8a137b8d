// PNG files as Glazier and Vitrum decode them: the single buffer of RGB or RGBA rows
// padded to 4 bytes, then the tiles of RGBA pixels on a grid picked from the input's
// size.
#include "image_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* path = texplug::fuzzing::writeInputFile(data, size);
  const auto image = texplug::decodePngImage(path);
  if (image && image->pixelLayout != 2 && image->pixelLayout != 6) std::abort();
  texplug::fuzzing::checkDecoded(image, image && image->pixelLayout == 6 ? 4 : 3);
  const texplug::TileGrid grid = texplug::fuzzing::gridFor(size);
  texplug::fuzzing::checkDecoded(texplug::decodePngTiles(path, grid), grid);
  return 0;
}
