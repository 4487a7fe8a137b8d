/*
 * Readies and shrinks a cache folder in two passes under one folder lock. The first walks a
 * name-sorted listing, skips what is not a finished regular file, at start also removes or renames
 * old names, and sums the remaining sizes while building a map ordered by write time. The second
 * runs only above the high mark and deletes from the oldest end of that map until the total is
 * down to the low one.
 */
#include "loading/loaders/cache_trim.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <vector>

#include "logger/logger.h"
#include "loading/loaders/cache_names.h"
#include "loading/loaders/uri_redaction.h"
#include "platform/cache_files.h"

namespace loading::loaders {

namespace fs = std::filesystem;

namespace {

using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;  // 100 ns

struct CacheFile {
  fs::path path;
  std::int64_t size = 0;
};

void logFileError(const char* format, const fs::path& path, const std::error_code& error) {
  KYX_LOG(logger::Level::Warn, format, avatar::redactUri(path.string()).c_str(), error.message().c_str());
}

bool isMissing(const std::error_code& error) {
  return error.value() == ENOENT || error.value() == ENOTDIR || error.value() == ENAMETOOLONG ||
         error.value() == EINVAL;
}

// Collects the whole listing first, so that the caller's renames and removals cannot disturb the
// iteration. An error ends the listing with what was read so far.
std::vector<fs::path> sortedEntries(const std::string& folder) {
  std::vector<fs::path> entries;
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    entries.push_back(entry->path());
  }
  std::sort(entries.begin(), entries.end(),
            [](const fs::path& a, const fs::path& b) { return a.filename().string() < b.filename().string(); });
  return entries;
}

// Removes a file of the earlier scheme; true when it is gone or was already.
bool removeEarlierSchemeFile(const fs::path& path) {
  std::error_code error;
  if (fs::remove(path, error) || !error || isMissing(error)) return true;
  logFileError("Failed to remove cache file %s: %s", path, error);
  return false;
}

}  // namespace

bool isEarlierSchemeName(std::string_view name) {
  // "123.glb" and "0" match; "007" has a leading zero and "18446744073709551616" overflows, so
  // neither does.
  const std::string_view digits = name.substr(0, name.find('.'));
  if (digits.empty() || (digits.size() > 1 && digits.front() == '0')) return false;
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return error == std::errc() && end == digits.data() + digits.size();
}

TrimOutcome trimCacheFolder(const std::string& folder, std::int64_t low, std::int64_t high, TrimMoment moment) {
  const platform::FolderLock lock(folder);
  const bool start = moment == TrimMoment::Start;
  TrimOutcome outcome;
  std::map<std::int64_t, CacheFile> byAge;
  std::int64_t& total = outcome.total;
  std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<int> spread(0, 15);
  for (fs::path path : sortedEntries(folder)) {
    std::error_code error;
    // Links are not followed: a symbolic link is no regular file and is left alone.
    const fs::file_status status = fs::symlink_status(path, error);
    if (error) {
      if (isMissing(error)) continue;
      throw fs::filesystem_error("cache file status", path, error);
    }
    const std::string name = path.filename().string();
    // A temporary file left now belongs to a writer still at work, in another process.
    if (!fs::is_regular_file(status) || isTemporaryName(name)) continue;
    // The earlier scheme's files are never served again.
    if (start && isEarlierSchemeName(name)) {
      if (removeEarlierSchemeFile(path)) outcome.removed.push_back(name);
      continue;
    }
    if (start && name.find('.') == std::string::npos) {
      fs::path renamed = path;
      // "abc" becomes "abc.glb". A file that cannot be renamed is removed instead, and is left out
      // of the total even if that fails too.
      renamed += ".glb";
      fs::rename(path, renamed, error);
      if (error) {
        logFileError("Failed to rename cache file %s: %s", path, error);
        if (!fs::remove(path, error) && error) logFileError("Failed to remove cache file %s: %s", path, error);
        continue;
      }
      path = std::move(renamed);
    }
    const std::uintmax_t size = fs::file_size(path, error);
    if (error) {
      logFileError("Could not access cache file %s: %s", path, error);
      continue;
    }
    total += static_cast<std::int64_t>(size);
    const fs::file_time_type written = fs::last_write_time(path, error);
    // Already in the total but absent from byAge, the file counts against the marks and is not
    // picked for deletion.
    if (error) {
      logFileError("Could not access cache file %s: %s", path, error);
      continue;
    }
    // Ticks of 100 ns serve as keys, and the map holds one file per key. A file whose key is taken
    // moves on by 0 to 15 ms (10,000 ticks are 1 ms), drawn again until a key is free; otherwise
    // emplace would drop it and it could not be deleted.
    std::int64_t key = std::chrono::duration_cast<Ticks>(written.time_since_epoch()).count();
    while (byAge.contains(key)) key += spread(random) * 10'000;
    byAge.emplace(key, CacheFile{path, static_cast<std::int64_t>(size)});
  }
  // With low 768 and high 1024, a total of 1000 is left alone; 1100 with oldest files of 200 each
  // goes to 900, then 700, and stops.
  if (total <= high) return outcome;
  for (const auto& [key, file] : byAge) {
    if (total <= low) break;
    std::error_code error;
    if (fs::remove(file.path, error)) {
      total -= file.size;
      outcome.removed.push_back(file.path.filename().string());
    } else {
      logFileError("Failed to remove cache file %s: %s", file.path, error);
    }
  }
  return outcome;
}

}  // namespace loading::loaders
