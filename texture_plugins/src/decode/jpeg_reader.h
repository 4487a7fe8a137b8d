#pragma once

#include <cstdint>

namespace texplug {

// Says where a JPEG file's scanlines go, top row first.
class JpegRowSink {
 public:
  // The output size once decompression has started; false stops the decode.
  virtual bool begin(int32_t width, int32_t height, int32_t components) = 0;
  // Where scanline y is decoded into: width × components bytes.
  virtual uint8_t* rowTarget(int32_t y) = 0;
  // Scanline y is complete in its target.
  virtual void rowRead(int32_t y) = 0;

 protected:
  ~JpegRowSink() = default;
};

// The output colour spaces the decoders ask for.
enum class JpegOutput { Rgb, Rgbx };

// Decodes the file at path into sink, one scanline at a time. False when the file
// cannot be opened, is not a JPEG image, is larger than the decoders' limits
// (image_limits.h), cannot be converted to the output (four components to RGB, say)
// or the library reports an error; the library prints its message on standard error.
bool readJpeg(const char* path, JpegOutput output, JpegRowSink& sink);

}  // namespace texplug
