// A host of the disk cache that stops inside its first write: it indexes the folder
// (its first argument) as a start does, then writes 64 KiB as the file id of its
// second argument, halting after 4 KiB until a signal ends it.
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "cache/disk_cache.h"
#include "testkit/halted_writer.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  std::uint64_t fileId = 0;
  std::from_chars(argv[2], argv[2] + std::strlen(argv[2]), fileId);
  kyxavatar::DiskCache cache;
  cache.buildIndex(std::string(argv[1]) + "/");
  testkit::haltWritesPast(4096);
  cache.write(fileId, ".mesh", std::vector<std::uint8_t>(64 * 1024, 0x5a));
  return 1;  // the write ended, which the cap does not allow
}
