/*
 * Follows UASTC images through the model: loading a GLB transcodes them to BC7 in place, and the
 * tests check the bytes, the format label and the error text afterwards. One encoded file is
 * shared by the suite and only read; a test that needs a broken image alters a copy. The remaining
 * cases cover a second transcode, a failed one, a failure followed by a good image, and loads on
 * several threads.
 */
#include <gtest/gtest.h>

#include <barrier>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "assets/images/gltf_image_format.h"
#include "assets/images/gltf_ktx2_transcode.h"
#include "assets/gltf/gltf_loader.h"
#include "assets/gltf/gltf_model.h"
#include "testkit/glb_writer.h"
#include "uastc_oracle.h"

namespace {

// One 256x256 UASTC file with its 9 levels, made once for the suite.
class UastcModels : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite. The temporary directory is needed only while
  // encoding, as the result is kept in memory. 256 halves eight times to reach 1, which gives the
  // 9 levels.
  static void SetUpTestSuite() {
    testkit::TempDir temp;
    file_ = new std::vector<std::uint8_t>(
        uastc_oracle::encode(temp, uastc_oracle::makePicture(uastc_oracle::Kind::Blocks, 256, 256, 5), true));
  }
  static void TearDownTestSuite() {
    delete file_;
    // Cleared so that no stale pointer remains if the suite is set up again.
    file_ = nullptr;
  }
  // Valid only between the suite's set-up and tear-down.
  static const std::vector<std::uint8_t>& file() { return *file_; }

  static std::vector<std::uint8_t> glbOf(const std::vector<std::vector<std::uint8_t>>& images) {
    testkit::GlbWriter writer;
    for (std::size_t i = 0; i < images.size(); ++i) writer.addImage(images[i], "image/ktx2", "image" + std::to_string(i));
    return writer.bytes();
  }

 private:
  static inline std::vector<std::uint8_t>* file_ = nullptr;
};

// A UASTC container whose level count is 0, which the transcode refuses.
std::vector<std::uint8_t> withoutLevels(std::vector<std::uint8_t> bytes) {
  // The level count is the four bytes at 40 to 43, so a container shorter than 44 bytes is
  // returned unchanged instead of being written past its end.
  if (bytes.size() >= 44) std::memset(bytes.data() + 40, 0, 4);
  return bytes;
}

TEST_F(UastcModels, LoadingTranscodesTheImagesToBc7InTheirLayout) {
  const auto glb = glbOf({file()});
  gltf::Model model;
  ASSERT_TRUE(gltf::loadGlb(glb.data(), glb.size(), model, true)) << model.errorText();
  ASSERT_EQ(model.document.images.size(), 1u);
  const tinygltf::Image& image = model.document.images[0];
  EXPECT_EQ(image.width, 256);
  EXPECT_EQ(image.height, 256);
  EXPECT_EQ(images::imageFormat(image), images::image_format::Bc7);
  EXPECT_EQ(images::mipCount(image), 9);
  EXPECT_EQ(image.mimeType, "image/ktx2");
  ASSERT_EQ(image.image.size(), file().size());
  std::uint32_t vkFormat = 0;
  std::memcpy(&vkFormat, image.image.data() + 12, 4);
  EXPECT_EQ(vkFormat, 145u);
  // Compares bytes 16 to 295: the rest of the header and the nine 24-byte index entries from byte
  // 80. Bytes 12 to 15 are left out because they now hold the new format.
  EXPECT_EQ(std::memcmp(image.image.data() + 16, file().data() + 16, 80 + 24 * 9 - 16), 0) << "the level index";
}

TEST_F(UastcModels, ATranscodedImageIsLeftAsItIs) {
  const auto glb = glbOf({file()});
  gltf::Model model;
  ASSERT_TRUE(gltf::loadGlb(glb.data(), glb.size(), model, true)) << model.errorText();
  tinygltf::Image& image = model.document.images[0];
  const std::vector<unsigned char> transcoded = image.image;
  // An image already in BC7 counts as success and is not touched, while the direct call below
  // refuses because the image still holds bytes.
  EXPECT_TRUE(model.transcodeUastcImage(image));
  EXPECT_EQ(image.image, transcoded);
  EXPECT_EQ(images::imageFormat(image), images::image_format::Bc7);
  std::string error;
  EXPECT_FALSE(images::transcodeKtx2(file().data(), file().size(), image, error, images::image_format::Bc7));
  EXPECT_EQ(error, "ktx2 transcode: unexpectedly trying to overwrite an existing image\n");
  EXPECT_EQ(image.image, transcoded);
}

TEST_F(UastcModels, AFailedTranscodeGivesTheMovedOutSourceBack) {
  gltf::Model model;
  tinygltf::Image image;
  image.image = withoutLevels(file());
  // No loader has run on this image, so its format is set by hand.
  ASSERT_TRUE(images::setImageFormat(image, images::image_format::Uastc));
  EXPECT_FALSE(model.transcodeUastcImage(image));
  // The source bytes and the label must both be as before, so a failure does not leave an emptied
  // image behind.
  EXPECT_EQ(image.image, withoutLevels(file()));
  EXPECT_EQ(images::imageFormat(image), images::image_format::Uastc);
  EXPECT_EQ(model.errorText(), "ktx2 transcode: invalid mip count: 0\n");
}

// Every image is tried, the failing one first; the load then fails.
TEST_F(UastcModels, EveryImageIsTriedAfterAFailure) {
  const auto glb = glbOf({withoutLevels(file()), file()});
  gltf::Model model;
  EXPECT_FALSE(gltf::loadGlb(glb.data(), glb.size(), model, true));
  ASSERT_EQ(model.document.images.size(), 2u);
  EXPECT_EQ(images::imageFormat(model.document.images[0]), images::image_format::Uastc);
  EXPECT_EQ(images::imageFormat(model.document.images[1]), images::image_format::Bc7);
  EXPECT_NE(model.errorText().find("ktx2 transcode: invalid mip count: 0"), std::string::npos) << model.errorText();
}

// Loads on several threads reach the first transcode together; they share one
// set-up of the tables (run alone, as ctest runs each case, this is the first use).
TEST_F(UastcModels, FourThreadsLoadAtOnce) {
  const auto glb = glbOf({file(), file()});
  constexpr int kThreads = 4;
  std::vector<gltf::Model> models(kThreads);
  // Int rather than bool: vector<bool> packs neighbours into shared bytes, and threads writing
  // their own results would then race. Both vectors have their full size before the threads start,
  // so no element moves.
  std::vector<int> loaded(kThreads, 0);
  std::barrier start(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // Holds each thread until all four have arrived, so that the loads overlap.
      start.arrive_and_wait();
      loaded[static_cast<std::size_t>(t)] = gltf::loadGlb(glb.data(), glb.size(), models[static_cast<std::size_t>(t)], true);
    });
  }
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_TRUE(loaded[static_cast<std::size_t>(t)]) << models[static_cast<std::size_t>(t)].errorText();
    // All eight images come from the same file, so each must equal the first byte for byte.
    for (std::size_t i = 0; i < 2; ++i) EXPECT_EQ(models[static_cast<std::size_t>(t)].document.images[i].image, models[0].document.images[0].image);
  }
}

}  // namespace
