#pragma once

#include <cstdint>

namespace texplug {

// Receives a JPEG file's scanlines, top row first.
class JpegRowSink {
 public:
  // The output size once decompression has started; false stops the decode.
  virtual bool begin(int32_t width, int32_t height, int32_t components) = 0;
  virtual void row(int32_t y, const uint8_t* samples) = 0;

 protected:
  ~JpegRowSink() = default;
};

// The output colour spaces the decoders ask for.
enum class JpegOutput { Rgb, Rgbx };

// Decodes the file at path into sink, one scanline at a time. False when the file
// cannot be opened, is not a JPEG image, cannot be converted to the output (four
// components to RGB, say) or the library reports an error; the library prints its
// message on standard error.
bool readJpeg(const char* path, JpegOutput output, JpegRowSink& sink);

}  // namespace texplug
