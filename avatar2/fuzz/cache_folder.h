#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

// The cache-folder target's input, shared by the target, its seed writer and the tests
// that replay its findings: the low and the high water mark in units of 256 bytes,
// then entries of the folder, each a kind byte, a name-length byte, the name and (for
// a small file) its bytes.
namespace fuzz {

inline constexpr std::uint8_t kCacheFolderKind = 124;         // a folder
inline constexpr std::uint8_t kCacheDanglingLinkKind = 125;   // a link to nothing
inline constexpr std::uint8_t kCachePipeKind = 126;           // a named pipe no one writes
inline constexpr std::uint8_t kCacheLinkToFolderKind = 127;   // a link to the cache folder itself
inline constexpr std::uint8_t kCacheHugeKind = 128;           // and up: a sparse file of (kind - 127) GiB
inline constexpr std::uint32_t kCacheMarkUnit = 256;

// URIs the target loads whatever the folder holds; a seed names their files.
inline const std::vector<std::string> kCachedUris = {"https://cdn.test/model.glb?sig=1", "https://cdn.test/clip.anim"};

inline void appendCacheEntry(std::vector<std::uint8_t>& input, std::uint8_t kind, const std::string& name,
                             const std::string& bytes = {}) {
  input.push_back(kind);
  input.push_back(static_cast<std::uint8_t>(name.size()));
  input.insert(input.end(), name.begin(), name.end());
  if (kind >= kCacheFolderKind) return;
  std::string content = bytes;
  content.resize(kind);
  input.insert(input.end(), content.begin(), content.end());
}

// What a listing made in a folder.
struct CacheFolderListing {
  std::int64_t low = 0;
  std::int64_t high = 0;
  // The names of the entries made, huge files left out.
  std::vector<std::string> names;
};

// Makes the listing's entries in the (existing, empty) folder. Names the folder cannot
// hold (empty, ".", "..", with a separator or a NUL) are passed over. Three entries in
// a row share each modification time.
inline CacheFolderListing makeCacheFolder(const std::filesystem::path& folder, const std::uint8_t* data,
                                          std::size_t size) {
  namespace fs = std::filesystem;
  CacheFolderListing listing;
  if (size < 2) return listing;
  listing.low = static_cast<std::int64_t>(data[0]) * kCacheMarkUnit;
  listing.high = static_cast<std::int64_t>(data[1]) * kCacheMarkUnit;
  std::size_t at = 2;
  std::size_t made = 0;
  while (at + 2 <= size) {
    const std::uint8_t kind = data[at];
    const std::size_t length = data[at + 1];
    at += 2;
    if (length > size - at) break;
    std::string name(reinterpret_cast<const char*>(data + at), length);
    at += length;
    const std::size_t count = kind < kCacheFolderKind ? kind : 0;
    if (count > size - at) break;
    const std::uint8_t* bytes = data + at;
    at += count;
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
        name.find('\0') != std::string::npos)
      continue;
    const fs::path path = folder / name;
    std::error_code ignored;
    if (kind == kCacheFolderKind) {
      fs::create_directory(path, ignored);
    } else if (kind == kCacheDanglingLinkKind) {
      fs::create_symlink(path.string() + ".missing", path, ignored);
    } else if (kind == kCachePipeKind) {
      (void)::mkfifo(path.c_str(), 0600);
    } else if (kind == kCacheLinkToFolderKind) {
      fs::create_directory_symlink(folder, path, ignored);
    } else {
      // A name made before as a pipe or a link stays what it is: opening the pipe to
      // write would wait for a reader, and a link would be followed.
      const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOFOLLOW, 0600);
      if (file < 0) continue;
      if (kind >= kCacheHugeKind)
        (void)!::ftruncate(file, static_cast<off_t>(kind - kCacheHugeKind + 1) << 30);
      else
        (void)!::write(file, bytes, count);
      ::close(file);
    }
    fs::last_write_time(path, fs::file_time_type(std::chrono::seconds(1'700'000'000 + made / 3)), ignored);
    ++made;
    if (kind < kCacheHugeKind) listing.names.push_back(std::move(name));
  }
  return listing;
}

}  // namespace fuzz
