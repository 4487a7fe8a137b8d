/*
 * Keeps fetched assets as files in one folder, with an index in memory, guarded by mutex_, of the
 * listed names and of the file each URI has. Lookups try the index first and then the disk. A save
 * takes a ticket and hands the bytes to a worker, which writes a temporary file without the lock,
 * commits it under the lock and trims the folder if it has grown too large. A removal marks the
 * tickets given out so far as withdrawn, so saves still pending for that URI are dropped at
 * commit.
 */
#include "loading/loaders/asset_loader_cache.h"

#include <filesystem>
#include <fstream>
#include <mutex>

#include "logger/logger.h"
#include "loading/loader_state.h"
#include "loading/loaders/cache_names.h"
#include "loading/loaders/cache_trim.h"
#include "loading/loaders/uri_redaction.h"
#include "core/tasks/task_system.h"
#include "platform/cache_files.h"

namespace loading::loaders {

namespace fs = std::filesystem;

namespace {

// An empty folder stays empty because that is the mark of a disabled cache; adding a slash would
// turn it into the root folder.
std::string withSeparator(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

// Only a regular file (or a link to one) is read: a folder opens as a file of the
// largest size on some file systems, and opening a named pipe waits for a writer.
bool isRegularFile(const std::string& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

// The cache key when it is a plain file name; an unsafe one is not used.
std::string usableKey(const std::string& key) { return isPlainFileName(key) ? key : std::string(); }

// Holds the cache weakly, so a queued save does not prolong its life; once locked in process, the
// cache stays alive until store returns.
class SaveToCacheTask final : public avatar::tasks::Task {
 public:
  SaveToCacheTask(std::weak_ptr<AssetLoaderCache> cache, std::string uri, std::string name, Bytes bytes,
                  std::uint64_t ticket)
      : Task(0, false),
        cache_(std::move(cache)),
        uri_(std::move(uri)),
        name_(std::move(name)),
        bytes_(std::move(bytes)),
        ticket_(ticket) {}

  std::int32_t process() override {
    const std::shared_ptr<AssetLoaderCache> cache = cache_.lock();
    if (!cache) {
      KYX_LOG(logger::Level::Warn, "Cache was destroyed while SaveToCacheTask in progress!");
      return avatar::tasks::kTaskComplete;
    }
    cache->store(uri_, name_, *bytes_, ticket_);
    return avatar::tasks::kTaskComplete;
  }
  void notify() override {}

 private:
  std::weak_ptr<AssetLoaderCache> cache_;
  std::string uri_;
  std::string name_;
  Bytes bytes_;
  std::uint64_t ticket_;
};

}  // namespace

AssetLoaderCache::AssetLoaderCache(std::string folder, CacheWaterMarks marks, std::int64_t total,
                                   avatar::tasks::ITaskSystem& tasks)
    : folder_(withSeparator(std::move(folder))), marks_(marks), tasks_(tasks), total_(total) {
  if (folder_.empty()) return;
  std::error_code error;
  // An error ends the listing early and leaves the index incomplete; resolve can still find the
  // unlisted files by probing the disk.
  for (fs::directory_iterator entry(folder_, error), end; !error && entry != end; entry.increment(error)) {
    fileNames_.insert(entry->path().filename().string());
  }
}

int AssetLoaderCache::canLoad(std::string_view uri, std::string_view hint) {
  if (folder_.empty()) return 0;
  if (!hint.empty()) {
    std::shared_lock guard(mutex_);
    if (fileNames_.contains(std::string(hint))) return 1;
  }
  return canLoad(uri);
}

int AssetLoaderCache::canLoad(std::string_view uri) {
  if (folder_.empty()) return 0;
  return resolve(uri) ? 1 : 0;
}

// Takes the lock exclusively, so it must not be called with mutex_ already held.
void AssetLoaderCache::remember(const std::string& uri, const std::string& name) {
  std::unique_lock guard(mutex_);
  fileOfUri_[uri] = name;
  fileNames_.insert(name);
}

// Looks in three places, cheapest first: the URI's known file, the listed names, the disk. With
// base "ab" and extensions "x" and "y" it tries "abx" before "aby", and the first match wins. A
// hit in the last two is remembered for the next call.
std::optional<std::string> AssetLoaderCache::resolve(std::string_view uri) {
  const std::string key(uri);
  const std::string base = cacheBaseName(uri);
  std::vector<std::string> extensions;
  {
    std::shared_lock guard(mutex_);
    // Answered without checking the disk; if the file has gone since, load fails to read it and
    // drops the entry.
    if (const auto known = fileOfUri_.find(key); known != fileOfUri_.end()) return known->second;
    if (base.empty()) return std::nullopt;
    for (const std::string& extension : extensions_) {
      if (fileNames_.contains(base + extension)) {
        // The shared lock has to go first: remember waits for exclusive access and would deadlock
        // against it.
        guard.unlock();
        remember(key, base + extension);
        return base + extension;
      }
    }
    // Copied so that the disk probes below run without holding the lock.
    extensions.assign(extensions_.begin(), extensions_.end());
  }
  for (const std::string& extension : extensions) {
    const std::string path = folder_ + base + extension;
    if (isRegularFile(path) && std::ifstream(path, std::ios::binary).is_open()) {
      remember(key, base + extension);
      return base + extension;
    }
  }
  return std::nullopt;
}

LoadResult AssetLoaderCache::load(std::string_view uri, const LoadOptions& options) {
  if (folder_.empty()) return {};
  std::string name = usableKey(options.cacheKey);
  if (!name.empty()) {
    // The URI is tied to the key's file before the read, because remove finds the file through
    // that entry if the read fails.
    remember(std::string(uri), name);
  } else if (std::optional<std::string> found = resolve(uri)) {
    name = std::move(*found);
  } else {
    return {};
  }
  std::optional<std::vector<std::uint8_t>> bytes = platform::readRegularFile(folder_ + name);
  // An empty file counts as unusable, like an unreadable one. Dropping it lets the load task go on
  // to the next loader and keeps later lookups from choosing it through the index.
  if (!bytes || bytes->empty()) {
    remove(uri);
    return {};
  }
  LoadResult result = LoadResult::delivered(std::move(*bytes));
  // The folder stores no content type, so it is derived from the file name; it stays empty when
  // the loader core is not running.
  if (const LoaderState* state = runningState(); state != nullptr && state->parsers)
    result.contentType = state->parsers->contentTypeForName(name);
  return result;
}

void AssetLoaderCache::setExtensions(const ExtensionSet& extensions) {
  std::unique_lock guard(mutex_);
  extensions_ = extensions;
}

void AssetLoaderCache::remove(std::string_view uri) {
  if (folder_.empty()) return;
  const std::string key(uri);
  std::unique_lock guard(mutex_);
  if (const auto pending = pendingSaves_.find(key); pending != pendingSaves_.end()) {
    // Covers every ticket given out so far. If lastTicket_ is 8, the bar becomes 9: pending saves
    // 5 and 7 are withdrawn, while a save made after this gets 9 and is kept.
    pending->second.withdrawnBelow = lastTicket_ + 1;
  }
  const auto known = fileOfUri_.find(key);
  if (known == fileOfUri_.end()) return;
  std::error_code error;
  // Read before the removal, when the file still has a size. A result of -1 means it could not be
  // read, and total_ is then left alone.
  const std::uintmax_t size = fs::file_size(folder_ + known->second, error);
  if (fs::remove(folder_ + known->second, error) && size != static_cast<std::uintmax_t>(-1)) {
    total_ -= static_cast<std::int64_t>(size);
  }
  fileNames_.erase(known->second);
  fileOfUri_.erase(known);
}

void AssetLoaderCache::save(const LoadInfo& info, std::string_view uri, std::string_view extension,
                            Bytes bytes) {
  if (folder_.empty() || !bytes) return;
  std::string name = usableKey(info.cacheKey);
  if (name.empty()) {
    const std::string base = cacheBaseName(uri);
    if (base.empty()) return;
    name = base + std::string(extension);
  }
  std::uint64_t ticket;
  {
    // Registered before the task is submitted, so a removal at any later moment sees the save as
    // pending. Tickets start at 1, which leaves 0 to mean a store without one.
    std::unique_lock guard(mutex_);
    ticket = ++lastTicket_;
    ++pendingSaves_[std::string(uri)].count;
  }
  auto self = std::static_pointer_cast<AssetLoaderCache>(shared_from_this());
  (void)tasks_.getExecutor().submit(
      std::make_unique<SaveToCacheTask>(self, std::string(uri), std::move(name), std::move(bytes), ticket));
}

void AssetLoaderCache::store(const std::string& uri, const std::string& name, const std::vector<std::uint8_t>& bytes,
                             std::uint64_t ticket) {
  // The slow write happens before the lock is taken, so lookups are not held up by it.
  std::optional<platform::LockedTemporaryFile> file =
      platform::LockedTemporaryFile::create(folder_ + temporaryNameTemplate(name), kTemporarySuffixLength);
  const bool written = file && file->write(bytes);
  bool full = false;
  {
    std::unique_lock guard(mutex_);
    bool withdrawn = false;
    // Counted off even when the write failed, or the entry would never be erased. The withdrawal
    // is read first, since erasing the entry discards its bar.
    if (const auto pending = pendingSaves_.find(uri); ticket != 0 && pending != pendingSaves_.end()) {
      withdrawn = ticket < pending->second.withdrawnBelow;
      if (--pending->second.count <= 0) pendingSaves_.erase(pending);
    }
    if (withdrawn || !written) return;
    full = commitLocked(uri, name, bytes.size(), *file);
  }
  // Called after the lock is released, because trim takes it again.
  if (full) trim();
}

bool AssetLoaderCache::commitLocked(const std::string& uri, const std::string& name, std::uint64_t size,
                                    platform::LockedTemporaryFile& file) {
  const std::string path = folder_ + name;
  std::error_code error;
  // A file about to be overwritten must leave the total: with 100 in total, replacing 30 bytes by
  // 50 gives 120. If the old size cannot be read, it counts as 0.
  const std::uintmax_t replaced = fileNames_.contains(name) ? fs::file_size(path, error) : 0;
  if (!file.commit(path)) return false;
  total_ += static_cast<std::int64_t>(size) - (error ? 0 : static_cast<std::int64_t>(replaced));
  fileOfUri_[uri] = name;
  fileNames_.insert(name);
  KYX_LOG(logger::Level::Info, "saved asset to cache: %s", avatar::redactUri(uri).c_str());
  return total_ > marks_.high;
}

// Trims the disk first and then brings the index in line. When the trim throws, both the index and
// the total stay as they were.
void AssetLoaderCache::trim() {
  TrimOutcome outcome;
  try {
    outcome = trimCacheFolder(folder_, marks_.low, marks_.high, TrimMoment::AfterSave);
  } catch (const fs::filesystem_error& error) {
    KYX_LOG(logger::Level::Warn, "Failed to trim the cache folder: %s", error.what());
    return;
  }
  const std::unordered_set<std::string> removed(outcome.removed.begin(), outcome.removed.end());
  std::unique_lock guard(mutex_);
  total_ = outcome.total;
  for (const std::string& name : removed) fileNames_.erase(name);
  // Needed besides the names: resolve trusts this map first and would keep naming files that are
  // gone.
  std::erase_if(fileOfUri_, [&](const auto& entry) { return removed.contains(entry.second); });
}

// The trim runs before the constructor lists the folder, so the index starts with the files that
// survived and the total counted for them. Any exception gives an empty pointer, and the loader
// core then runs without a cache.
std::shared_ptr<AssetLoaderCache> makeCacheLoader(const std::string& folder, std::int64_t low, std::int64_t high,
                                                  avatar::tasks::ITaskSystem& tasks) {
  try {
    // What writers that ended mid-write left is neither served nor counted by the trim.
    platform::removeAbandonedTemporaryFiles(folder, isTemporaryName);
    const TrimOutcome trimmed = trimCacheFolder(withSeparator(folder), low, high);
    return std::make_shared<AssetLoaderCache>(folder, CacheWaterMarks{low, high}, trimmed.total, tasks);
  } catch (...) {
    return {};
  }
}

}  // namespace loading::loaders
