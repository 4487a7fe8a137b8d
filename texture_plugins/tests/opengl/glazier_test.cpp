/*
 * Takes PNG files through Glazier's prepare, decode and upload and compares the resulting texture
 * with ImageMagick's reading of the same file. The parameterised cases vary colour type, bit
 * depth, transparency, interlacing and row length. The remaining tests feed it input that must
 * leave the decoded flag at 0.
 */
#include <GL/gl.h>

#include "opengl_fixture.h"

namespace texplug::testing {
namespace {

struct PngCase {
  const char* name;
  PngFile file;
  int internalFormat;
  int tolerance = 0;  // 16-bit samples are cut to their high byte; ImageMagick rounds
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// bytes of the struct.
void PrintTo(const PngCase& c, std::ostream* out) { *out << c.name; }

PngFile withTransparency(PngFile file, std::vector<uint8_t> transparency) {
  file.transparency = std::move(transparency);
  return file;
}

// The alphas fall from 255 to 30 in steps of 15, so no two entries share a value and a mixed-up
// index shows.
std::vector<uint8_t> paletteAlphas() {
  std::vector<uint8_t> alphas;
  for (int i = 0; i < 16; ++i) alphas.push_back(static_cast<uint8_t>(255 - i * 15));
  return alphas;
}

class GlazierDecodes : public GlazierTest, public ::testing::WithParamInterface<PngCase> {};

TEST_P(GlazierDecodes, UploadsTheFileRowsBottomUp) {
  const PngCase& c = GetParam();
  const auto path = temp.path() / "image.png";
  writePng(path, c.file);
  const auto texture = load(path);
  EXPECT_EQ(texture.internalFormat, c.internalFormat);
  EXPECT_EQ(api.width(), c.file.width);
  EXPECT_EQ(api.height(), c.file.height);
  // Alpha is compared with the file's only for GL_RGBA textures; the others must read back opaque.
  expectBottomUp(texture, imageMagickPixels(path), c.tolerance, c.internalFormat == GL_RGBA);
}

INSTANTIATE_TEST_SUITE_P(
    Files, GlazierDecodes,
    ::testing::Values(PngCase{"Rgb", patternPng(6, 4, 2), GL_RGB}, PngCase{"Rgba", patternPng(6, 4, 6), GL_RGBA},
                      PngCase{"Grey", patternPng(6, 4, 0), GL_RGB},
                      PngCase{"GreyAlpha", patternPng(6, 4, 4), GL_RGBA},
                      PngCase{"Palette", patternPng(7, 3, 3), GL_RGB},
                      PngCase{"PaletteTransparency", withTransparency(patternPng(7, 3, 3), paletteAlphas()), GL_RGBA},
                      PngCase{"Rgb16", patternPng(6, 4, 2, 16), GL_RGB, 1},
                      PngCase{"Rgba16", patternPng(6, 4, 6, 16), GL_RGBA, 1},
                      PngCase{"Interlaced", interlaced(patternPng(13, 11, 2)), GL_RGB},
                      // 15 bytes a row, padded to 16
                      PngCase{"Width5", patternPng(5, 3, 2), GL_RGB}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GlazierTest, RefusesFilesThatAreNotPng) {
  // JPEG data under a .png name: the content has to decide, not the extension.
  writeJpeg(temp.path() / "photo.png", 4, 4, 3);
  const std::filesystem::path files[] = {temp.write(".png", "a text file, not an image\n"), temp.path() / "photo.png",
                                         temp.path() / "missing.png"};
  for (const auto& file : files) {
    api.prepare(file.c_str(), 0, 0);
    event(SINGLE_TEXTURE_EVENT_DECODE);
    // prepare has already cleared the flag, so a 0 proves a refusal only once the decode has
    // ended.
    settle();
    EXPECT_EQ(api.checkPng(), 0) << file;
  }
}

TEST_F(GlazierTest, RefusesATruncatedFile) {
  const auto whole = temp.path() / "whole.png";
  writePng(whole, patternPng(64, 64, 2));
  // Half the file still begins with a valid signature, so the refusal has to come from the data
  // that is cut off.
  const auto size = std::filesystem::file_size(whole);
  std::filesystem::copy_file(whole, temp.path() / "cut.png");
  std::filesystem::resize_file(temp.path() / "cut.png", size / 2);
  api.prepare((temp.path() / "cut.png").c_str(), 0, 0);
  event(SINGLE_TEXTURE_EVENT_DECODE);
  settle();
  EXPECT_EQ(api.checkPng(), 0);
}

}  // namespace
}  // namespace texplug::testing
