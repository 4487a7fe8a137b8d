// The avatar pictures the sample host draws: the default avatar whole, upright and
// where the skinned vertices say it is.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <string>
#include <vector>
#include "built_paths.h"

extern "C" {
#include "avatar2_draw.h"
}

namespace {

struct Image {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
  const unsigned char* at(int x, int y) const { return &rgba[4 * (static_cast<std::size_t>(y) * width + x)]; }
};

Image readPng(const std::string& path) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  Image image;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return image;
  png.format = PNG_FORMAT_RGBA;
  image.rgba.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr)) return image;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  return image;
}

// The background is the clear colour; the avatar is everything else.
bool isAvatar(const unsigned char* p) { return std::abs(p[0] - 41) + std::abs(p[1] - 46) + std::abs(p[2] - 56) > 12; }
// The hair's texture is dark brown, red well over twice blue; the skin's is light, and
// skin turned away from the light stays a darker shade of its own hue (red about 1.5
// times blue).
bool isHair(const unsigned char* p) { return isAvatar(p) && p[0] < 120 && p[0] > 2 * p[2]; }

struct Silhouette {
  avatar2_draw_box box{1 << 20, 1 << 20, -1, -1};
  int pixels = 0;
  int hairBottom = -1;  // the lowest row with hair
};

Silhouette silhouette(const Image& image, int view) {
  Silhouette s;
  for (int y = 0; y < image.height; ++y) {
    for (int x = view * kAvatar2DrawViewWidth; x < (view + 1) * kAvatar2DrawViewWidth; ++x) {
      if (!isAvatar(image.at(x, y))) continue;
      ++s.pixels;
      s.box = {std::min(s.box.x0, x), std::min(s.box.y0, y), std::max(s.box.x1, x), std::max(s.box.y1, y)};
      if (isHair(image.at(x, y))) s.hairBottom = std::max(s.hairBottom, y);
    }
  }
  return s;
}

// The host's drawing step runs once, drawing the rest pose and the top of the wave; every
// case reads the pictures it wrote.
class AvatarPictures : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    void* library = dlopen(KYXAVATAR2_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    const int frames[] = {0, kAvatar2WaveTop};
    ran = avatar2_render_wave(library, frames, 2);
    dlclose(library);
  }
  void SetUp() override {
    ASSERT_EQ(ran, 0);
    pictures = avatar2_draw_pictures(&count);
    ASSERT_EQ(count, 2) << "no OpenGL context, or a drawing failed";
  }

  static inline int ran = -1;
  const avatar2_picture* pictures = nullptr;
  int count = 0;
};

TEST_F(AvatarPictures, ShowTheDefaultAvatarWholeUprightAndWhereItsVerticesAre) {
  for (int i = 0; i < count; ++i) {
    const avatar2_picture& picture = pictures[i];
    SCOPED_TRACE(picture.path);
    EXPECT_EQ(picture.frame, i == 0 ? 0 : kAvatar2WaveTop);
    const Image image = readPng(picture.path);
    ASSERT_EQ(image.width, 2 * kAvatar2DrawViewWidth);
    ASSERT_EQ(image.height, kAvatar2DrawHeight);
    for (int view = 0; view < 2; ++view) {
      SCOPED_TRACE(view == 0 ? "front" : "side");
      const Silhouette s = silhouette(image, view);
      const double share = static_cast<double>(s.pixels) / (kAvatar2DrawViewWidth * kAvatar2DrawHeight);
      EXPECT_GT(share, 0.02);
      EXPECT_LT(share, 0.5);
      // The rasterised avatar covers what its vertices project to, within rounding.
      const avatar2_draw_box& projected = picture.projected[view];
      EXPECT_NEAR(s.box.x0, projected.x0, 2);
      EXPECT_NEAR(s.box.y0, projected.y0, 2);
      EXPECT_NEAR(s.box.x1, projected.x1, 2);
      EXPECT_NEAR(s.box.y1, projected.y1, 2);
      // Upright: the hair is on top, within the highest tenth of the figure.
      ASSERT_GE(s.hairBottom, 0);
      EXPECT_LT(s.hairBottom - s.box.y0, (s.box.y1 - s.box.y0) / 10);
    }
  }
}

// The host plays the avatar's "wave", which swings the right arm from its rest pose down,
// back and up above the head: between the rest pose and the top of the wave the
// silhouettes differ on the arm's side of the upper body (in the front view the avatar
// faces the camera, so its right arm is on the picture's left) and nowhere else, in
// either view the lower half (the legs, which the clip does not move) stays the same,
// and at the top the arm's side reaches above the head.
TEST_F(AvatarPictures, TheTopOfTheWaveRaisesTheRightArmAboveTheHead) {
  const Image first = readPng(pictures[0].path);
  const Image top = readPng(pictures[1].path);
  ASSERT_EQ(pictures[1].frame, kAvatar2WaveTop);
  ASSERT_EQ(first.width, top.width);
  ASSERT_EQ(first.height, top.height);
  for (int view = 0; view < 2; ++view) {
    SCOPED_TRACE(view == 0 ? "front" : "side");
    const avatar2_draw_box box = silhouette(first, view).box;
    const int centreX = (box.x0 + box.x1) / 2;
    const int middleY = (box.y0 + box.y1) / 2;
    int armSide = 0, elsewhere = 0, lowerHalf = 0;
    for (int y = 0; y < first.height; ++y) {
      for (int x = view * kAvatar2DrawViewWidth; x < (view + 1) * kAvatar2DrawViewWidth; ++x) {
        if (isAvatar(first.at(x, y)) == isAvatar(top.at(x, y))) continue;
        if (y > middleY) ++lowerHalf;
        if (x < centreX && y <= middleY) ++armSide;
        else ++elsewhere;
      }
    }
    EXPECT_EQ(lowerHalf, 0);
    if (view == 0) {
      EXPECT_GT(armSide, kAvatar2DrawViewWidth * kAvatar2DrawHeight / 200) << "the arm did not move";
      EXPECT_EQ(elsewhere, 0);
      // At rest the head is the highest point; at the top of the wave the hand is, on the
      // arm's side.
      const avatar2_draw_box raised = silhouette(top, view).box;
      EXPECT_LT(raised.y0, box.y0) << "the hand is not above the head";
      for (int x = 0; x < kAvatar2DrawViewWidth; ++x) {
        if (!isAvatar(top.at(x, raised.y0))) continue;
        EXPECT_LT(x, centreX) << "the highest point is not on the arm's side";
      }
    }
  }
}

}  // namespace
