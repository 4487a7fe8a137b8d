#include <new>

#include "decode/decoded_image.h"
#include "decode/png_reader.h"

namespace texplug {
namespace {

constexpr int32_t kRowAlignment = 4;

// Reads every row straight into its final place: the file's first row last, each
// row padded to a multiple of 4 bytes.
class BottomUpRows final : public PngRowSink {
 public:
  bool begin(const PngLayout& layout) override {
    image_.width = layout.width;
    image_.height = layout.height;
    image_.pixelLayout = layout.colorType;
    image_.rowAlignment = kRowAlignment;
    stride_ = (static_cast<size_t>(layout.rowBytes) + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
    image_.pixels.reset(new (std::nothrow) uint8_t[static_cast<size_t>(layout.height) * stride_]);
    return image_.pixels != nullptr;
  }
  int32_t rowsWanted() const override { return image_.height; }
  uint8_t* rowTarget(int32_t y) override {
    return image_.pixels.get() + static_cast<size_t>(image_.height - 1 - y) * stride_;
  }
  void rowRead(int32_t) override {}
  DecodedImage take() { return std::move(image_); }

 private:
  DecodedImage image_;
  size_t stride_ = 0;
};

}  // namespace

std::optional<DecodedImage> decodePngImage(const char* path) {
  BottomUpRows rows;
  if (!readPng(path, PngTransforms{}, rows)) return std::nullopt;
  return rows.take();
}

}  // namespace texplug
