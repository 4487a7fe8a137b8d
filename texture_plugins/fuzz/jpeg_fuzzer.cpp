// JPEG files as Pictor and Tessel decode them: the single RGB buffer, then the tiles
// of RGBX pixels on a grid picked from the input's size.
#include "image_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* path = texplug::fuzzing::writeInputFile(data, size);
  texplug::fuzzing::checkDecoded(texplug::decodeJpegImage(path), 3);
  const texplug::TileGrid grid = texplug::fuzzing::gridFor(size);
  texplug::fuzzing::checkDecoded(texplug::decodeJpegTiles(path, grid), grid);
  return 0;
}
