// Chunks the library holds whole: one that declares more than a gigabyte in a file
// of 68 bytes ends the decode without its memory being touched; one of more than
// 16 MiB in a file that holds it is read and the image decodes.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "built_paths.h"
#include "decode/decoded_image.h"
#include "png_bytes.h"
#include "test_images.h"
#include "testkit/temp_dir.h"

namespace texplug {
namespace {

struct ChildDecode {
  bool refused = false;     // neither decoder decoded the file
  long grewKilobytes = -1;  // the child's peak resident memory above its start
};

long residentKilobytes() {
  long pages = 0;
  long resident = 0;
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (!statm) return -1;
  const int read = std::fscanf(statm, "%ld %ld", &pages, &resident);
  std::fclose(statm);
  return read == 2 ? resident * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}

// Decodes the file with both decoders in a child process, whose peak resident memory
// starts at what it inherits, so what earlier tests left resident does not count.
ChildDecode decodeInChild(const char* path) {
  int report[2];
  if (pipe(report) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    const long start = residentKilobytes();
    ChildDecode answer;
    answer.refused = !decodePngImage(path) && !decodePngTiles(path, TileGrid{2, 2});
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    answer.grewKilobytes = start < 0 ? -1 : usage.ru_maxrss - start;
    const bool written = write(report[1], &answer, sizeof answer) == sizeof answer;
    _exit(written ? 0 : 1);
  }
  close(report[1]);
  ChildDecode answer;
  const bool read = child > 0 && ::read(report[0], &answer, sizeof answer) == sizeof answer;
  close(report[0]);
  int status = 0;
  if (child > 0) waitpid(child, &status, 0);
  return read ? answer : ChildDecode{};
}

class PngChunkMemoryTest : public testkit::TempDirTest {};

TEST_F(PngChunkMemoryTest, AChunkLongerThanTheFileIsNotAllocated) {
  const ChildDecode decode = decodeInChild(testkit::builtPath(TEXTURE_FUZZ_FINDINGS "/text_chunk_longer_than_the_file.png"));
  EXPECT_TRUE(decode.refused);
  ASSERT_GE(decode.grewKilobytes, 0);
  EXPECT_LT(decode.grewKilobytes, 64 * 1024) << "the iTXt chunk declares 1,150,861,970 bytes";

  const auto next = temp.path() / "next.png";
  testing::writePng(next, testing::patternPng(7, 5, 4));
  const auto image = decodePngImage(next.c_str());
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 7);
  EXPECT_EQ(image->height, 5);
}

TEST_F(PngChunkMemoryTest, ATextChunkPast16MiBThatTheFileHoldsIsRead) {
  testing::Bytes text = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0};
  text.resize((size_t{17} << 20), 'x');
  testing::Bytes chunk;
  testing::putChunk(chunk, "tEXt", text);
  const auto path = temp.path() / "long_text.png";
  const testing::Bytes file = testing::zeroPng(7, 5, 6, chunk);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                              static_cast<std::streamsize>(file.size()));
  const auto image = decodePngImage(path.c_str());
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 7);
  const auto tiles = decodePngTiles(path.c_str(), TileGrid{1, 1});
  ASSERT_TRUE(tiles);
  EXPECT_EQ(tiles->tileWidth, 7);
}

}  // namespace
}  // namespace texplug
