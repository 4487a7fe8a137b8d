// A host of the disk cache that stops inside its first write: it makes the cache over
// the folder (its first argument) as a start does, then stores 64 KiB under the name of
// its second argument, halting after 4 KiB until a signal ends it.
#include <cstdint>
#include <vector>

#include "core/tasks/task_system.h"
#include "loading/loaders/asset_loader_cache.h"
#include "testkit/halted_writer.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  avatar::tasks::TaskSystem tasks{0, 0, avatar::tasks::kDefaultDurationBuckets};
  const auto cache = loading::loaders::makeCacheLoader(argv[1], 1 << 30, 1 << 30, tasks);
  if (!cache) return 3;
  testkit::haltWritesPast(4096);
  cache->store("https://cdn.test/model.glb", argv[2], std::vector<std::uint8_t>(64 * 1024, 0x5a));
  return 1;  // the write ended, which the cap does not allow
}
