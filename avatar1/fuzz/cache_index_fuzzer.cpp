// The disk cache's index as it is built from the cache folder's file names at worker
// start, then used: each input line names an entry of a fresh folder (a line ending
// in "/" a folder, one ending in "0" an empty file, any other a file holding its own
// name; names the file system cannot hold are left out). The index is built, every
// indexed file is read through an asset recorded for its file id, then one file is
// written and one removed. The folder is in /dev/shm where there is one, for speed; a
// folder named like a cached file, which on ext4 reports the largest size there is,
// has its unit test (disk_cache_test.cpp).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "cache/disk_cache.h"
#include "fuzzkit/scratch_folder.h"
#include "records/asset_file_tables.h"

namespace {

constexpr std::int32_t kLevel = 5;
constexpr std::uint64_t kAssetOffset = 1000;  // asset ids apart from the file ids

struct Folder {
  std::filesystem::path path = fuzzkit::scratchPath("avatar1_cache_index_fuzzer");
  ~Folder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  void reset() const {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
    std::filesystem::create_directories(path);
  }
};

bool holdable(std::string_view name) {
  if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
  return name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

void makeEntry(const std::filesystem::path& folder, std::string_view line) {
  const bool directory = line.ends_with('/');
  if (directory) line.remove_suffix(1);
  if (!holdable(line)) return;
  const std::filesystem::path path = folder / std::string(line);
  if (directory) {
    ::mkdir(path.c_str(), 0700);
    return;
  }
  const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (file < 0) return;
  if (!line.ends_with('0') && ::write(file, line.data(), line.size()) != static_cast<ssize_t>(line.size())) std::abort();
  ::close(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Folder folder;
  folder.reset();
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    makeEntry(folder.path, rest.substr(0, end));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }

  kyxavatar::DiskCache cache;
  cache.buildIndex(folder.path.string() + "/");
  std::vector<std::uint64_t> fileIds;
  for (const auto& [fileId, suffix] : cache.index()) {
    if (suffix.empty() || suffix[0] != '.') std::abort();
    fileIds.push_back(fileId);
  }
  for (const std::uint64_t fileId : fileIds) {
    kyxavatar::RecordAssetFileId(fileId + kAssetOffset, fileId, kLevel);
    const auto cached = cache.read(fileId + kAssetOffset, kLevel);
    if (cached && (cached->bytes.empty() || !cache.contains(fileId))) std::abort();
  }
  const std::uint8_t content[] = {'x'};
  cache.write(size, ".mesh", content);
  if (!fileIds.empty()) cache.remove(fileIds.front() + kAssetOffset, kLevel);
  return 0;
}
