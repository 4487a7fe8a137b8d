/*
 * Makes the test images and the reference pixels they are checked against. One formula supplies
 * the samples for both the PNG and JPEG writers, so the content depends only on position, channel
 * and format. The writers call libpng and libjpeg directly, while conversions and reference reads
 * run ImageMagick as a separate program. File and libpng errors in the PNG writer throw, whereas
 * failures of the ImageMagick runs are reported as test failures.
 */
#include "test_images.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <jpeglib.h>
#include <png.h>

#include "testkit/run_program.h"

namespace texplug::testing {

// Values wrap modulo 256 through the cast. Pixel (1, 0) gives 37, 1, 71 and 248 for channels 0 to
// 3, and at (7, 0) channel 0 is 259, stored as 3.
uint8_t patternSample(int x, int y, int channel) {
  switch (channel) {
    case 0: return static_cast<uint8_t>(x * 37 + y * 3);
    case 1: return static_cast<uint8_t>(y * 29 + x);
    case 2: return static_cast<uint8_t>((x ^ y) * 11 + 60);
    default: return static_cast<uint8_t>(255 - x * 7 - y * 5);
  }
}

PngFile interlaced(PngFile file) {
  file.interlaced = true;
  return file;
}

void writePng(const std::filesystem::path& path, const PngFile& file) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) throw std::runtime_error("cannot write " + path.string());
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back to this point, so the cleanup for every later call sits
  // here and the error leaves as an exception.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(out);
    throw std::runtime_error("libpng failed on " + path.string());
  }
  png_init_io(png, out);
  png_set_IHDR(png, info, static_cast<png_uint_32>(file.width), static_cast<png_uint_32>(file.height), file.bitDepth,
               file.colorType, file.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!file.palette.empty()) {
    std::vector<png_color> colours;
    // A trailing group of fewer than three bytes is ignored.
    for (size_t i = 0; i + 2 < file.palette.size(); i += 3) {
      colours.push_back({file.palette[i], file.palette[i + 1], file.palette[i + 2]});
    }
    png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
  }
  if (!file.transparency.empty()) {
    if (file.colorType == PNG_COLOR_TYPE_PALETTE) {
      png_set_tRNS(png, info, file.transparency.data(), static_cast<int>(file.transparency.size()), nullptr);
    } else {
      png_color_16 colour{};
      // Grey and red take the same first value, so one structure serves grey files, which give one
      // sample, and RGB files, which give three.
      colour.red = colour.gray = file.transparency[0];
      if (file.transparency.size() >= 3) {
        colour.green = file.transparency[1];
        colour.blue = file.transparency[2];
      }
      png_set_tRNS(png, info, nullptr, 0, &colour);
    }
  }
  png_write_info(png, info);
  // The row size comes from the data, which makes it right for any colour type and depth: a 4 × 2
  // RGB file has 24 bytes, so 12 a row. The height must not be zero, and samples must hold every
  // row in full.
  const size_t rowBytes = file.samples.size() / static_cast<size_t>(file.height);
  std::vector<png_bytep> rows;
  for (int y = 0; y < file.height; ++y) {
    rows.push_back(const_cast<png_bytep>(file.samples.data() + static_cast<size_t>(y) * rowBytes));
  }
  // Takes all rows at once, which lets libpng make the Adam7 passes itself for an interlaced file.
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(out);
}

PngFile patternPng(int width, int height, int colorType, int bitDepth) {
  PngFile file{width, height, colorType, bitDepth, false, {}, {}, {}};
  const int channels = colorType == 2 ? 3 : colorType == 6 ? 4 : colorType == 4 ? 2 : 1;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < channels; ++c) {
        int channel = c;
        // Grey takes the pattern's channel 1, as the grey JPEGs do, and the alpha of grey with
        // alpha takes channel 3, the same as RGBA's alpha.
        if (colorType == 0 || (colorType == 4 && c == 0)) channel = 1;
        if (colorType == 4 && c == 1) channel = 3;
        // Palette samples are indices kept within the 16 entries built below: pixel (5, 4) gives
        // 17 % 16 = 1.
        uint8_t sample = colorType == 3 ? static_cast<uint8_t>((x + 3 * y) % 16) : patternSample(x, y, channel);
        file.samples.push_back(sample);
        if (bitDepth == 16) file.samples.push_back(static_cast<uint8_t>(x * 13 + y));  // low byte, cut away
      }
    }
  }
  if (colorType == 3) {
    for (int i = 0; i < 16; ++i) {
      // Every component fits a byte without wrapping; the last entry, i = 15, is 240, 120, 225.
      file.palette.insert(file.palette.end(),
                          {static_cast<uint8_t>(i * 16), static_cast<uint8_t>(255 - i * 9), static_cast<uint8_t>(i * i)});
    }
  }
  return file;
}

void writeJpeg(const std::filesystem::path& path, int width, int height, int components, int quality) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) throw std::runtime_error("cannot write " + path.string());
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, out);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = components;
  info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&info);
  // TRUE limits the quantisation tables to the 8-bit values that baseline JPEG allows, whatever
  // the quality.
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(width) * components);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < components; ++c) row[static_cast<size_t>(x * components + c)] = patternSample(x, y, components == 1 ? 1 : c);
    }
    JSAMPROW pointer = row.data();
    jpeg_write_scanlines(&info, &pointer, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::fclose(out);
}

// The assertions leave only this function, so a caller carries on after a failed conversion unless
// it checks for one.
void convert(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv{"convert"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  auto run = testkit::runProgram(argv);
  ASSERT_TRUE(run) << run.error();
  ASSERT_EQ(run->exitCode, 0) << "convert failed";
}

RgbaImage imageMagickPixels(const std::filesystem::path& path) {
  RgbaImage image;
  auto size = testkit::runProgram({"identify", "-format", "%w %h", path.string()});
  if (!size || size->exitCode != 0 || std::sscanf(size->output.c_str(), "%d %d", &image.width, &image.height) != 2) {
    ADD_FAILURE() << "identify cannot read " << path;
    return image;
  }
  auto pixels = testkit::runProgram({"convert", path.string(), "-depth", "8", "rgba:-"});
  if (!pixels || pixels->exitCode != 0) {
    ADD_FAILURE() << "convert cannot read " << path;
    return image;
  }
  image.pixels.assign(pixels->output.begin(), pixels->output.end());
  EXPECT_EQ(image.pixels.size(), static_cast<size_t>(image.width) * image.height * 4);
  // After a size mismatch has been reported, this cuts or zero-fills the buffer so that at() stays
  // in range for every pixel of the stated size.
  image.pixels.resize(static_cast<size_t>(image.width) * image.height * 4);
  return image;
}

// Expected 10, 200, 30 against actual 12, 199, 30 gives 2. Passing 3 channels leaves alpha out of
// the comparison.
int sampleDifference(const uint8_t* expectedRgba, const uint8_t* actual, int channels) {
  int largest = 0;
  for (int c = 0; c < channels; ++c) largest = std::max(largest, std::abs(int(expectedRgba[c]) - int(actual[c])));
  return largest;
}

}  // namespace texplug::testing
