#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Files of the per-user caches, which several processes may use at once.
namespace platform {

// The bytes of a regular file (or of a link to one). Nothing when the path names
// anything else, does not open or cannot be read; the open never waits, so a named
// pipe under the name reads as nothing instead of blocking until a writer appears.
std::optional<std::vector<std::uint8_t>> readRegularFile(const std::string& path);

// A file written under a temporary name and renamed to its own name once whole, so
// that no reader sees it cut short. The writer holds an advisory lock (flock) on the
// temporary file from its creation to the rename: a start of any process tells the
// temporary file of a writer that ended mid-write (unlocked) from one still being
// written (locked), and removes the first kind only.
class LockedTemporaryFile {
 public:
  // Makes and locks a new file from nameTemplate, a path whose last six characters
  // before its last suffixLength ones are "XXXXXX" (as mkstemps takes it). Nothing
  // when the file cannot be made.
  static std::optional<LockedTemporaryFile> create(std::string nameTemplate, int suffixLength);

  LockedTemporaryFile(LockedTemporaryFile&& other) noexcept;
  LockedTemporaryFile& operator=(LockedTemporaryFile&& other) = delete;
  LockedTemporaryFile(const LockedTemporaryFile&) = delete;
  // Removes the temporary file unless it was renamed.
  ~LockedTemporaryFile();

  // Appends all the bytes; false when the file system refused any of them.
  bool write(std::span<const std::uint8_t> bytes);
  // Renames the file to target, then lets its lock go. False when the rename failed;
  // the temporary file then goes with the object.
  bool commit(const std::string& target);

  const std::string& path() const { return path_; }

 private:
  LockedTemporaryFile(std::string path, int descriptor) : path_(std::move(path)), descriptor_(descriptor) {}

  std::string path_;
  int descriptor_ = -1;
  bool committed_ = false;
};

// An exclusive advisory lock (flock) on a folder, held while the object lives and
// waited for while another holds it, in this process or another: one walk at a time
// over a folder that several may change. A folder that does not open is not locked.
class FolderLock {
 public:
  explicit FolderLock(const std::filesystem::path& folder);
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock();

  bool held() const { return descriptor_ >= 0; }

 private:
  int descriptor_ = -1;
};

// Removes the regular files of the folder whose names isTemporary accepts and that no
// writer holds locked; a file whose writer still runs is kept. Answers how many went.
std::size_t removeAbandonedTemporaryFiles(const std::filesystem::path& folder,
                                          bool (*isTemporary)(std::string_view name));

}  // namespace platform
