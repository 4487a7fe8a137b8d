// Embedded model images (PNG, JPEG, BMP and KTX2 containers), decoded as a model's
// image record that holds the bytes as is.
#include <cstddef>
#include <cstdint>

#include "assets/images/gltf_image_decoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  gltf::Model model;
  tinygltf::Image image;
  image.name = "image";
  image.image.assign(data, data + size);
  image.as_is = true;
  images::decodeImage(model, image, 4);
  return 0;
}
