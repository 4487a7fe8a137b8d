#include "platform/cache_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

namespace platform {
namespace {

class Descriptor {
 public:
  explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  int get() const { return descriptor_; }

 private:
  int descriptor_;
};

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// A few tries are plenty: another process's start takes a new file away only in the
// moment between its creation and its lock.
constexpr int kCreateAttempts = 8;

}  // namespace

std::optional<std::vector<std::uint8_t>> readRegularFile(const std::string& path) {
  const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat status{};
  if (file.get() < 0 || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(status.st_size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::read(file.get(), bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return std::nullopt;  // an error, or the file shrank under the read
    done += static_cast<std::size_t>(got);
  }
  return bytes;
}

std::optional<LockedTemporaryFile> LockedTemporaryFile::create(std::string nameTemplate, int suffixLength) {
  for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
    std::string path = nameTemplate;
    const int descriptor = ::mkostemps(path.data(), suffixLength, O_CLOEXEC);
    if (descriptor < 0) return std::nullopt;
    // A start elsewhere that locked the new file first has removed it by the time this
    // lock is granted: then the file has no name left, and another is made.
    struct stat status{};
    while (::flock(descriptor, LOCK_EX) != 0 && errno == EINTR) {
    }
    if (::fstat(descriptor, &status) == 0 && status.st_nlink > 0) return LockedTemporaryFile(std::move(path), descriptor);
    ::close(descriptor);
  }
  return std::nullopt;
}

LockedTemporaryFile::LockedTemporaryFile(LockedTemporaryFile&& other) noexcept
    : path_(std::move(other.path_)),
      descriptor_(std::exchange(other.descriptor_, -1)),
      committed_(other.committed_) {}

LockedTemporaryFile::~LockedTemporaryFile() {
  if (descriptor_ < 0) return;
  if (!committed_) ::unlink(path_.c_str());
  ::close(descriptor_);
}

bool LockedTemporaryFile::write(std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(descriptor_, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(put));
  }
  return true;
}

bool LockedTemporaryFile::commit(const std::string& target) {
  committed_ = std::rename(path_.c_str(), target.c_str()) == 0;
  return committed_;
}

FolderLock::FolderLock(const std::filesystem::path& folder)
    : descriptor_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (descriptor_ < 0) return;
  int locked;
  while ((locked = ::flock(descriptor_, LOCK_EX)) != 0 && errno == EINTR) {
  }
  if (locked != 0) ::close(std::exchange(descriptor_, -1));
}

FolderLock::~FolderLock() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

std::size_t removeAbandonedTemporaryFiles(const std::filesystem::path& folder,
                                          bool (*isTemporary)(std::string_view name)) {
  std::size_t removed = 0;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (!isTemporary(name)) continue;
    const std::string path = entry->path().string();
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    struct stat opened{};
    if (file.get() < 0 || ::fstat(file.get(), &opened) != 0 || !S_ISREG(opened.st_mode)) continue;
    if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) continue;  // its writer still runs
    // Removed only while the name still holds the file locked here: a writer that
    // renamed it meanwhile has taken it out of the way.
    struct stat named{};
    if (::lstat(path.c_str(), &named) == 0 && sameFile(named, opened) && ::unlink(path.c_str()) == 0) ++removed;
  }
  return removed;
}

}  // namespace platform
