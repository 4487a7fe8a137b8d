// The disk cache's creation over a folder as a crash, another program or an older
// version may leave it (the layout is in cache_folder.h): odd file names (no extension,
// dots only, spaces, bytes that are not UTF-8, the longest name), empty files, folders,
// links, named pipes, sparse files of gigabytes, equal modification times. The cache
// is made with the input's water marks (trimming the folder), then every entry's name
// is loaded as a cache key and the fixed URIs by their hash names, and one asset is
// saved, loaded and removed. The folder is on the disk's file system, not in memory,
// where folders open as files would. Sparse files of gigabytes are not loaded: a load
// reads the whole file, which would measure the machine's memory, not the reader.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "cache_folder.h"
#include "logger/logger.h"
#include "loading/loaders/asset_loader_cache.h"
#include "core/tasks/task_system.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uintmax_t kLargestLoaded = 1 << 20;

struct Setup {
  Setup() : folder(fs::temp_directory_path() / ("kyx_cache_folder_fuzzer_" + std::to_string(getpid()))) {
    logger::start();
    logger::setSink([](logger::Level, const char*, const char*, std::int32_t) {});
    (void)tasks.start();
  }
  ~Setup() {
    (void)tasks.stop();
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
  void runTasks() {
    while (tasks.runOneTask().value_or(avatar::tasks::RunOutcome::NoTask) != avatar::tasks::RunOutcome::NoTask) {
    }
  }
  const fs::path folder;
  avatar::tasks::TaskSystem tasks{0, 0, avatar::tasks::kDefaultDurationBuckets};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Setup setup;
  std::error_code ignored;
  // The folder goes at the end of each input; one left by an input that ended early
  // is emptied first.
  if (!fs::create_directory(setup.folder, ignored)) {
    fs::remove_all(setup.folder, ignored);
    fs::create_directory(setup.folder, ignored);
  }
  const fuzz::CacheFolderListing listing = fuzz::makeCacheFolder(setup.folder, data, size);

  auto cache = loading::loaders::makeCacheLoader(setup.folder.string(), listing.low, listing.high, setup.tasks);
  if (cache) {
    cache->setExtensions({".glb", ".anim", ".behavior.zip", ".zip"});
    for (const std::string& name : listing.names) {
      loading::loaders::LoadOptions options;
      options.cacheKey = name;
      (void)cache->canLoad("https://cdn.test/" + name, name);
      (void)cache->load("https://cdn.test/" + name, options);
    }
    for (const std::string& uri : fuzz::kCachedUris) {
      const std::optional<std::string> name = cache->resolve(uri);
      if (name && fs::file_size(setup.folder / *name, ignored) <= kLargestLoaded) (void)cache->load(uri, {});
    }
    const auto bytes = std::make_shared<const std::vector<std::uint8_t>>(data, data + size);
    cache->save({}, "https://cdn.test/saved.glb", ".glb", bytes);
    setup.runTasks();
    (void)cache->load("https://cdn.test/saved.glb", {});
    cache->remove("https://cdn.test/saved.glb");
  }
  cache.reset();
  fs::remove_all(setup.folder, ignored);
  return 0;
}
