#include <new>

#include "decode/decoded_image.h"
#include "decode/jpeg_reader.h"

namespace texplug {
namespace {

// Decodes every scanline straight into its final place: packed tightly, bottom-up.
class BottomUpRows final : public JpegRowSink {
 public:
  bool begin(int32_t width, int32_t height, int32_t components) override {
    image_.width = width;
    image_.height = height;
    rowBytes_ = static_cast<size_t>(width) * static_cast<size_t>(components);
    image_.pixels.reset(new (std::nothrow) uint8_t[rowBytes_ * static_cast<size_t>(height)]);
    return image_.pixels != nullptr;
  }
  uint8_t* rowTarget(int32_t y) override {
    return image_.pixels.get() + static_cast<size_t>(image_.height - 1 - y) * rowBytes_;
  }
  void rowRead(int32_t) override {}
  DecodedImage take() { return std::move(image_); }

 private:
  DecodedImage image_;
  size_t rowBytes_ = 0;
};

}  // namespace

std::optional<DecodedImage> decodeJpegImage(const char* path) {
  BottomUpRows rows;
  if (!readJpeg(path, JpegOutput::Rgb, rows)) return std::nullopt;
  return rows.take();
}

}  // namespace texplug
