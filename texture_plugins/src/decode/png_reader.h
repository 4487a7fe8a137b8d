#pragma once

#include <cstdint>

namespace texplug {

// The decoded form of a PNG file after the reader's transformations.
struct PngLayout {
  int32_t width = 0;
  int32_t height = 0;
  int32_t colorType = 0;  // of the samples handed out: 2 RGB, 6 RGBA
  int32_t channels = 0;
  uint32_t rowBytes = 0;
  bool interlaced = false;
};

// Says where the rows of a PNG file go.
class PngRowSink {
 public:
  // The layout once the header is read; false stops the decode.
  virtual bool begin(const PngLayout& layout) = 0;
  // How many rows, from the top, to read (all of them when the file is interlaced).
  virtual int32_t rowsWanted() const = 0;
  // Where row y is read into: rowBytes bytes that stay in place until the read
  // ends when the file is interlaced (its passes revisit every row).
  virtual uint8_t* rowTarget(int32_t y) = 0;
  // Row y is complete in its target.
  virtual void rowRead(int32_t y) = 0;

 protected:
  ~PngRowSink() = default;
};

// How the samples are handed out. Every file is expanded to 8-bit RGB or RGBA (grey,
// grey with alpha and palette files, transparency as alpha); withFiller adds an
// alpha of 255 to RGB, so every pixel has four bytes.
struct PngTransforms {
  bool withFiller = false;
};

// Decodes the file at path into sink. False when the file cannot be opened, is not a
// PNG file, is larger than the decoders' limits (image_limits.h), the library's
// structures cannot be made or it reports an error (its default handlers print
// "libpng error: ..." on standard error).
bool readPng(const char* path, PngTransforms transforms, PngRowSink& sink);

}  // namespace texplug
