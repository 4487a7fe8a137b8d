/*
 * Decodes the model's images in place, choosing the decoder by the signature of the bytes and not
 * by the declared MIME type. PNG, JPEG and BMP become 8-bit pixels through stb_image, while for
 * KTX2 only the header is read and the container stays with the image. The transcoding step then
 * turns images whose recorded format is UASTC into BC7. Decoding and transcoding both take the
 * bytes from the image itself or, when it has none, from its buffer view.
 */
#include "assets/images/gltf_image_decoding.h"

#include <limits>
#include <vector>

#include "assets/images/gltf_image_data.h"
#include "assets/images/gltf_image_format.h"
#include "assets/images/gltf_ktx2.h"
#include "assets/images/gltf_ktx2_transcode.h"
#include "assets/images/gltf_image_signature.h"
#include "assets/images/gltf_jpeg_tables.h"
#include "assets/images/gltf_stb_image.h"

namespace images {
namespace {

// width x height x components x bytes per component, or nothing when it overflows.
bool pixelBytes(int width, int height, int components, int bits, std::size_t& out) {
  // A zero width or height is accepted and gives a size of 0.
  if (bits <= 0 || components <= 0 || width < 0 || height < 0) return false;
  const std::size_t bytesPer = static_cast<std::size_t>((bits + 7) / 8);
  std::size_t size = static_cast<std::size_t>(width);
  for (std::size_t factor : {static_cast<std::size_t>(height), static_cast<std::size_t>(components), bytesPer}) {
    // Dividing the limit first detects the overflow before the multiplication can wrap; a zero
    // factor is skipped to avoid dividing by zero.
    if (factor != 0 && size > std::numeric_limits<std::size_t>::max() / factor) return false;
    size *= factor;
  }
  out = size;
  return true;
}

}  // namespace

bool decodeStbImage(const std::uint8_t* bytes, std::size_t byteCount, tinygltf::Image& image, std::int32_t format,
                    int components) {
  // stb_image takes the length as an int, so a longer input is refused before the cast.
  if (byteCount > static_cast<std::size_t>(std::numeric_limits<int>::max())) return false;
  int width = 0;
  int height = 0;
  int found = 0;
  // The last argument forces the channel count, so the pixels have `components` channels whatever
  // the file holds; found receives the file's own count and isn't used.
  stbi_uc* pixels = stbi_load_from_memory(bytes, static_cast<int>(byteCount), &width, &height, &found, components);
  if (!pixels) return false;
  image.width = width;
  image.height = height;
  image.component = components;
  image.bits = 8;
  image.pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
  image.as_is = false;
  setMipCount(image, 1);
  std::size_t size = 0;
  // stb_image allocated the pixels, so this exit has to free them as well.
  if (!setImageFormat(image, format) || !pixelBytes(width, height, components, 8, size)) {
    stbi_image_free(pixels);
    return false;
  }
  image.image.assign(pixels, pixels + size);
  stbi_image_free(pixels);
  return true;
}

bool decodeImage(gltf::Model& model, tinygltf::Image& image, int components) {
  // Pixels already decoded are left alone, which makes a repeated call harmless; an image kept as
  // is goes through again.
  if (!image.image.empty() && !image.as_is) return true;
  std::vector<unsigned char> movedOut;
  const std::uint8_t* bytes = nullptr;
  std::size_t size = 0;
  if (image.image.empty()) {
    // The whole view must lie inside its buffer, not just its start.
    bufferViewBytes(model, image.bufferView, bytes, size);
  } else {
    // Moving the vector keeps its storage alive in movedOut, so bytes stays valid until the
    // function returns while image.image is free to be filled.
    movedOut = std::move(image.image);
    image.image.clear();
    bytes = movedOut.data();
    size = movedOut.size();
  }
  // A refused buffer view leaves bytes null and ends up here, so its result isn't tested above.
  if (!bytes || size == 0) {
    model.addError("Image decode: No image data.");
    return false;
  }
  bool decoded = false;
  if (isPng(bytes, size)) {
    decoded = decodeStbImage(bytes, size, image, image_format::Png, components);
  } else if (isJpeg(bytes, size)) {
    // The table check must come before stb_image parses the file.
    if (!jpegHuffmanTablesFit(bytes, size)) {
      model.addError("Corrupt JPEG: a Huffman table holds more than 256 codes");
      model.addError("Failed to decode " + image.name);
      return false;
    }
    decoded = decodeStbImage(bytes, size, image, image_format::Jpeg, components);
  } else if (isBmp(bytes, size)) {
    decoded = decodeStbImage(bytes, size, image, image_format::Bmp, components);
  } else if (isKtx2(bytes, size)) {
    std::string error;
    decoded = readKtx2Header(bytes, size, image, error);
    // Drops the last character of the message; the test for empty keeps size() - 1 from wrapping.
    if (!error.empty()) model.addError(error.substr(0, error.size() - 1));
    // The container stays with the image, still as is.
    if (image.image.empty() && !movedOut.empty()) image.image = std::move(movedOut);
    image.as_is = true;
    if (!decoded) model.addError("Failed to decode " + image.name);
    return decoded;
  } else {
    model.addError("Image decode: Unknown image format for " + image.name);
    return false;
  }
  if (!decoded) {
    if (const char* reason = stbi_failure_reason()) model.addError(reason);
    model.addError("Failed to decode " + image.name);
  }
  return decoded;
}

}  // namespace images

namespace gltf {

// Stops at the first failure, so the images after it stay undecoded. Pixels are requested with 4
// channels.
bool Model::decodeAllImages() {
  for (auto& image : document.images) {
    if (!images::decodeImage(*this, image, 4)) return false;
  }
  return true;
}

// An image in another format counts as success and isn't touched.
bool Model::transcodeUastcImage(tinygltf::Image& image) {
  if (images::imageFormat(image) != images::image_format::Uastc) return true;
  // The container is read from the image's own bytes, moved out so that the
  // transcode can fill the image, or from its buffer view.
  std::vector<unsigned char> movedOut;
  const std::uint8_t* bytes = nullptr;
  std::size_t size = 0;
  if (image.image.empty()) {
    images::bufferViewBytes(*this, image.bufferView, bytes, size);
  } else {
    movedOut = std::move(image.image);
    image.image.clear();
    bytes = movedOut.data();
    size = movedOut.size();
  }
  const bool transcoded = images::transcodeKtx2(bytes, size, image, errorOutput(), images::image_format::Bc7);
  // On failure the container replaces whatever the transcode left in the image, so its data isn't
  // lost.
  if (!transcoded && !movedOut.empty()) image.image = std::move(movedOut);
  return transcoded;
}

bool Model::transcodeUastcImages() {
  bool all = true;
  // The call stands left of && so that an earlier failure doesn't skip the remaining images.
  for (auto& image : document.images) all = transcodeUastcImage(image) && all;
  return all;
}

}  // namespace gltf
