#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace texplug::testing {

// An image as ImageMagick reads it: 8-bit RGBA, rows top-down.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;

  const uint8_t* at(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
};

// A colour pattern that differs along both axes, so flips and shifts show.
uint8_t patternSample(int x, int y, int channel);

// A PNG file written with libpng. samples holds the file's own packed rows, top-down
// (16-bit samples big-endian); palette holds RGB triples and transparency one alpha
// per palette entry (or, for grey and RGB, the transparent colour's samples).
struct PngFile {
  int width = 0;
  int height = 0;
  int colorType = 2;
  int bitDepth = 8;
  bool interlaced = false;
  std::vector<uint8_t> samples;
  std::vector<uint8_t> palette;
  std::vector<uint8_t> transparency;
};
void writePng(const std::filesystem::path& path, const PngFile& file);
// The same file, Adam7-interlaced.
PngFile interlaced(PngFile file);

// A PNG of the pattern in the given colour type (2 RGB, 6 RGBA, 0 grey, 4 grey with
// alpha, 3 palette) and depth (8 or 16).
PngFile patternPng(int width, int height, int colorType, int bitDepth = 8);

// A baseline JPEG of the pattern with 1 (grey) or 3 (colour) components.
void writeJpeg(const std::filesystem::path& path, int width, int height, int components, int quality = 95);

// Runs ImageMagick's convert with these arguments; fails the test when it fails.
void convert(const std::vector<std::string>& arguments);

// The file's pixels as ImageMagick reads them ("convert <file> rgba:-").
RgbaImage imageMagickPixels(const std::filesystem::path& path);

// The largest difference of any sample between an image's pixel and four bytes of
// decoded output, over the first channels samples.
int sampleDifference(const uint8_t* expectedRgba, const uint8_t* actual, int channels);

}  // namespace texplug::testing
