/*
 * Checks how the GLB loader treats whole files in memory: plain and zstd-compressed input, frames
 * that claim a wrong size, format versions, images and external buffers. Documents are made with
 * GlbWriter and bad frames byte by byte, and the tests compare the error text that the model
 * gathers. The last test goes through the item collection loader instead and reads the logger's
 * output, so it has to install and remove a sink itself.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <zstd.h>

#include "assets/gltf/gltf_loader.h"
#include "gltf_fixtures.h"
#include "built_paths.h"

namespace {

using gltf_test::load;

TEST(GlbLoading, PlainAndCompressedDocumentsLoadAlike) {
  testkit::GlbWriter writer;
  gltf_test::addQuad(writer);
  const auto bytes = writer.bytes();
  for (const auto& input : {bytes, gltf_test::compress(bytes)}) {
    gltf::Model model;
    ASSERT_TRUE(gltf::loadGlb(input.data(), input.size(), model, true)) << model.errorText();
    EXPECT_EQ(model.document.accessors.size(), 2u);
    // The quad sets no version, and the model still reports 1.
    EXPECT_EQ(model.meshFormatVersion(), 1);
  }
}

TEST(GlbLoading, RefusesMissingAndEmptyInput) {
  gltf::Model model;
  const std::uint8_t byte = 0;
  // Both calls use one model, whose error text gathers a line per failure in call order.
  EXPECT_FALSE(gltf::loadGlb(nullptr, 10, model, false));
  EXPECT_FALSE(gltf::loadGlb(&byte, 0, model, false));
  EXPECT_EQ(model.errorText(), "Null compressed buffer supplied to load\nZero length buffer supplied to load\n");
}

// A zstd frame whose header claims contentSize bytes, followed by one empty raw block.
std::vector<std::uint8_t> frameClaiming(std::uint64_t contentSize) {
  std::vector<std::uint8_t> frame = {0x28, 0xB5, 0x2F, 0xFD, 0xE0};
  // The size is stored low byte first: 100 becomes 0x64 followed by seven zeros.
  for (int i = 0; i < 8; ++i) frame.push_back(static_cast<std::uint8_t>(contentSize >> (8 * i)));
  // The block ends the frame without content, so a claim above zero is not met.
  frame.insert(frame.end(), {0x01, 0x00, 0x00});
  return frame;
}

TEST(GlbLoading, CompressedFramesThatDoNotDeliverTheirSizeFail) {
  gltf::Model shortFrame;
  const auto frame = frameClaiming(100);
  EXPECT_FALSE(gltf::loadGlb(frame.data(), frame.size(), shortFrame, false));
  EXPECT_EQ(shortFrame.errorText(), "Failed to load compressed data, size mismatch\n");

  // Under the size limit, a claim alone costs only what the frame delivers.
  gltf::Model largeClaim;
  const auto large = frameClaiming(512ull << 20);
  EXPECT_FALSE(gltf::loadGlb(large.data(), large.size(), largeClaim, false));
  EXPECT_EQ(largeClaim.errorText(), "Failed to load compressed data, size mismatch\n");

  // Fourteen bytes that declare about 1 GiB (found by the fuzz target) end at once.
  std::ifstream file(testkit::builtPath(GLTF_FUZZ_FINDINGS "/large_declared_size.glb.zst"), std::ios::binary);
  // Without this stop a missing file would give empty input, which also fails to load, and the
  // test would pass for the wrong reason.
  ASSERT_TRUE(file);
  const std::vector<std::uint8_t> found{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  gltf::Model foundClaim;
  EXPECT_FALSE(gltf::loadGlb(found.data(), found.size(), foundClaim, false));

  gltf::Model hugeFrame;
  // One TiB is over the limit, so the claim itself is refused, with another message than the size
  // mismatch above.
  const auto huge = frameClaiming(1ull << 40);
  EXPECT_FALSE(gltf::loadGlb(huge.data(), huge.size(), hugeFrame, false));
  EXPECT_NE(hugeFrame.errorText().find("too large"), std::string::npos);
}

// One pair of versions and a part of the error text it must lead to.
struct VersionCase {
  int meshVersion;
  int imageVersion;
  bool withImage;
  const char* expected;
};

class FormatVersions : public ::testing::TestWithParam<VersionCase> {};

TEST_P(FormatVersions, UnsupportedVersionsAreRefusedWithTheirLine) {
  const VersionCase& param = GetParam();
  testkit::GlbWriter writer;
  auto& metadata = gltf_test::vendor(writer.document()["asset"]);
  metadata["mesh_format_version"] = param.meshVersion;
  metadata["image_format_version"] = param.imageVersion;
  // An image changes the message: image version 2 is reported for "models" without one and for
  // "images" with one.
  if (param.withImage) {
    writer.document()["images"] = {{{"uri", "data:image/png;base64,iVBORw0KGgo="}}};
  }
  // Starts as true so that a load that does not report its result fails the test.
  bool ok = true;
  auto model = load(writer, &ok);
  EXPECT_FALSE(ok);
  const std::string text = model->errorText();
  EXPECT_NE(text.find(param.expected), std::string::npos) << text;
  // The parser's own failure line must be there beside the version line.
  EXPECT_NE(text.find("LoadBinaryFromMemory failed\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormatVersions,
    ::testing::Values(
        VersionCase{2, 0, false, "Cannot decode models with mesh_format_version 2, current supported version: 1\n"},
        VersionCase{0, 1, false, "Cannot decode models with mesh_format_version 0, minimum supported version: 1\n"},
        VersionCase{1, 2, false, "Cannot decode models with image_format_version 2, current supported version: 1\n"},
        VersionCase{1, 2, true, "Cannot decode images of image_format_version 2, current supported version: 1\n"},
        VersionCase{1, -1, true, "Cannot decode images of image_format_version -1, minimum supported version: 1\n"}));

TEST(GlbLoading, MeshVersionIsCheckedBeforeImageVersion) {
  testkit::GlbWriter writer;
  auto& metadata = gltf_test::vendor(writer.document()["asset"]);
  // Version 2 is above and 0 below the supported 1, so both are wrong, but the text must not
  // mention the image version.
  metadata["mesh_format_version"] = 2;
  metadata["image_format_version"] = 0;
  auto model = load(writer);
  EXPECT_EQ(model->errorText().find("image_format_version"), std::string::npos);
}

TEST(GlbLoading, ImagesFromUrisNeedAKnownSignatureAndStayRaw) {
  testkit::GlbWriter writer;
  // "hello world" is no image format.
  writer.document()["images"] = {{{"uri", "data:application/octet-stream;base64,aGVsbG8gd29ybGQ="}, {"name", "face"}}};
  bool ok = true;
  auto model = load(writer, &ok);
  EXPECT_FALSE(ok);
  // The message names the image by its name in the document.
  EXPECT_NE(model->errorText().find("Image readerCallback: Unknown image format for face\n"), std::string::npos);

  testkit::GlbWriter png;
  png.document()["images"] = {{{"uri", "data:image/png;base64,iVBORw0KGgoAAAAA"}}};
  auto raw = load(png, &ok);
  // ok is still false from the first load, so this also shows that load overwrites it. The few
  // bytes of the payload suffice because images are kept raw here and not decoded.
  ASSERT_TRUE(ok) << raw->errorText();
  EXPECT_TRUE(raw->document.images[0].as_is);
  EXPECT_EQ(raw->document.images[0].mimeType, "image/png");
}

TEST(GlbLoading, ExternalFilesAreNeverRead) {
  testkit::GlbWriter writer;
  // An absolute path to a file that Linux systems commonly have: the load must fail even where it
  // exists.
  writer.document()["buffers"] = {{{"uri", "/etc/hostname"}, {"byteLength", 4}}};
  bool ok = true;
  auto model = load(writer, &ok);
  EXPECT_FALSE(ok);
}

}  // namespace

#include "assets/gltf/gltf_item_collection.h"
#include "logger/logger.h"

namespace {

TEST(GltfLoadFailures, LogTheNameWithoutCredentials) {
  std::string logged;
  logger::start();
  logger::setThreshold(logger::Level::Warn);
  // The sink writes to a local string by reference, so it has to be removed before the test
  // returns.
  logger::setSink([&](logger::Level, const char* text, const char*, std::int32_t) { logged += text; });
  asset::AssetIdCounter ids;
  const std::uint8_t junk[4] = {1, 2, 3, 4};
  EXPECT_EQ(asset::loadGltfItemCollection("https://user:pw@cdn.example/a.glb?sig=SECRET", junk, sizeof(junk), false,
                                          {1, 1, 1}, &ids, {}),
            nullptr);
  logger::setSink(nullptr);
  logger::stop();
  // The user part and the query value are masked, while host, path and the parameter's name stay
  // readable.
  EXPECT_NE(logged.find("Failed to load glTF: https://xxxx@cdn.example/a.glb?sig=xxxxxx"), std::string::npos)
      << logged;
  EXPECT_EQ(logged.find("SECRET"), std::string::npos);
  EXPECT_EQ(logged.find("pw@"), std::string::npos);
}

}  // namespace
