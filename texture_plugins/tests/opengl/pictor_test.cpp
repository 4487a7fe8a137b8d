/*
 * Runs the plug-in's JPEG path from file to texture. Each decoding case writes a small pattern
 * JPEG, has the fixture decode and upload it, and compares the read-back with ImageMagick's pixels
 * for the same file. The other two tests cover the GL state left after an upload and the answers
 * for files that give no image.
 */
#include <GL/gl.h>

#include "opengl_fixture.h"

namespace texplug::testing {
namespace {

// libjpeg-turbo here and ImageMagick's own reading may round a sample apart.
constexpr int kJpegTolerance = 3;

struct JpegCase {
  const char* name;
  int width;
  int height;
  int components;
  bool progressive;
};

void PrintTo(const JpegCase& c, std::ostream* out) { *out << c.name; }

class PictorDecodes : public PictorTest, public ::testing::WithParamInterface<JpegCase> {};

TEST_P(PictorDecodes, UploadsRgbRowsBottomUp) {
  const JpegCase& c = GetParam();
  auto path = temp.path() / "image.jpg";
  writeJpeg(path, c.width, c.height, c.components);
  if (c.progressive) {
    auto progressive = temp.path() / "progressive.jpg";
    convert({path.string(), "-interlace", "JPEG", progressive.string()});
    // From here on both the plug-in and ImageMagick read the progressive file, so the comparison
    // stays between two decodes of the same data.
    path = progressive;
  }
  const auto texture = load(path);
  EXPECT_EQ(texture.internalFormat, GL_RGB);
  EXPECT_EQ(api.width(), c.width);
  EXPECT_EQ(api.height(), c.height);
  expectBottomUp(texture, imageMagickPixels(path), kJpegTolerance, false);
}

INSTANTIATE_TEST_SUITE_P(Files, PictorDecodes,
                         ::testing::Values(JpegCase{"Colour4x2", 4, 2, 3, false},
                                           // 5 × 3 bytes a row: not a multiple of the default unpack alignment
                                           JpegCase{"Colour5x3", 5, 3, 3, false},
                                           JpegCase{"Grey", 7, 5, 1, false},
                                           JpegCase{"Progressive", 24, 16, 3, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PictorTest, RestoresTheUnpackAlignment) {
  auto path = temp.path() / "image.jpg";
  writeJpeg(path, 5, 3, 3);
  load(path);
  GLint alignment = 0;
  // The GL context belongs to the render thread, so the query has to run there.
  engine().onRenderThread([&] { glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment); });
  EXPECT_EQ(alignment, 4);
}

TEST_F(PictorTest, RefusesFilesItCannotDecode) {
  auto cmyk = temp.path() / "cmyk.jpg";
  writeJpeg(temp.path() / "colour.jpg", 8, 8, 3);
  convert({(temp.path() / "colour.jpg").string(), "-colorspace", "CMYK", cmyk.string()});
  const std::filesystem::path files[] = {cmyk, temp.path() / "missing.jpg", temp.write("text.jpg", "not a JPEG file")};
  for (const auto& file : files) {
    api.prepare(file.c_str(), 0, 0);
    event(SINGLE_TEXTURE_EVENT_DECODE);
    // CheckPNG is 0 while a decode still runs as well as after a failed one. Waiting for the
    // decode first makes the 0 below mean a refusal.
    settle();
    EXPECT_EQ(api.checkPng(), 0) << file;
    event(SINGLE_TEXTURE_EVENT_UPLOAD);
    EXPECT_EQ(api.checkGpu(), 0) << file;
  }
}

}  // namespace
}  // namespace texplug::testing
