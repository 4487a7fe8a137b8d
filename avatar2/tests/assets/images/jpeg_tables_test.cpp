// JPEG images whose Huffman tables declare more codes than the format allows are
// refused before the image decoder, which would write past its tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "assets/images/gltf_image_decoding.h"
#include "built_paths.h"
#include "written_images.h"

namespace {

using test_images::Bytes;

// A baseline JPEG of 8x8 grey pixels, as an ordinary encoder writes it.
Bytes validJpeg() { return test_images::greyJpeg(8, 128, 90); }

// A DHT segment of one table whose 16 counts add up to 300 codes.
const Bytes kOversizedTable = {0xFF, 0xC4, 0x00, 0x13, 0x13, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 45};

Bytes withOversizedTableBeforeTheEnd(Bytes jpeg) {
  jpeg.insert(jpeg.end() - 2, kOversizedTable.begin(), kOversizedTable.end());
  return jpeg;
}

Bytes fuzzFinding(const char* name) {
  std::ifstream file(std::string(testkit::builtPath(IMAGE_FUZZ_FINDINGS "/")) + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

struct JpegCase {
  const char* name;
  Bytes bytes;
  bool decodes;
};

TEST(JpegHuffmanTables, OversizedTablesAreRefusedBeforeTheDecoder) {
  const std::vector<JpegCase> cases = {
      {"a baseline image", validJpeg(), true},
      {"a 300-code table (found by the image fuzz target)", fuzzFinding("huffman_table_of_300_codes.jpg"), false},
      {"a table whose declared length and counts run past the end, after padding (found by the image fuzz target)",
       fuzzFinding("huffman_table_past_the_end.jpg"), false},
      {"a 300-code table after the scan", withOversizedTableBeforeTheEnd(validJpeg()), false},
  };
  for (const JpegCase& each : cases) {
    SCOPED_TRACE(each.name);
    ASSERT_GT(each.bytes.size(), 10u);
    gltf::Model model;
    tinygltf::Image image;
    image.name = "face";
    image.image = each.bytes;
    image.as_is = true;
    EXPECT_EQ(images::decodeImage(model, image, 4), each.decodes) << model.errorText();
    if (each.decodes) {
      EXPECT_EQ(image.width, 8);
      EXPECT_EQ(image.image.size(), 8u * 8 * 4);
    } else {
      EXPECT_EQ(model.errorText(), "Corrupt JPEG: a Huffman table holds more than 256 codes\nFailed to decode face\n");
    }
  }
}

}  // namespace
