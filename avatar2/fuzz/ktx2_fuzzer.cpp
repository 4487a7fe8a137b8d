// KTX2 texture containers: the header, the format check and the level index.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "assets/images/gltf_ktx2.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::int32_t format = 0;
  bool isHdr = false;
  std::string error;
  images::unpackKTX2(data, size, format, isHdr, error);
  tinygltf::Image image;
  // unpackKTX2 above gets the raw bytes whatever this check says. The two level calls below also
  // take the image passed through here, so input whose header is rejected ends before them.
  if (!images::readKtx2Header(data, size, image, error)) return 0;
  std::vector<images::Ktx2SubImage> levels;
  images::readKtx2Levels(image, data, size, levels);
  std::uint64_t bytes = 0;
  images::ktx2LevelsSize(image, data, size, 1, bytes);
  return 0;
}
