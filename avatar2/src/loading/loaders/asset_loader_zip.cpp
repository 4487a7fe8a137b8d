/*
 * Turns a zip archive into a look-up table of names and then serves single entries from it. The
 * two open functions at the end pick a stream, over a file or over memory, build a loader on it
 * and hand it out only after open has indexed the archive. From then on entries_ stays unchanged;
 * load finds the entry there, and read moves the shared archive handle to it under mutex_,
 * decompresses it and checks the size.
 */
#include "loading/loaders/asset_loader_zip.h"

#include <unzip.h>

#include <array>

#include "logger/logger.h"
#include "loading/loaders/uri_redaction.h"
#include "loading/loaders/zip_entry_bytes.h"

namespace loading::loaders {

namespace {

constexpr std::string_view kPrefix = "zip://";
constexpr int kZstdMethod = 93;
constexpr std::size_t kNameBufferBytes = 1024;

void warn(const char* format, const std::string& path) {
  KYX_LOG(logger::Level::Warn, format, avatar::redactUri(path).c_str());
}

}  // namespace

AssetLoaderZip::AssetLoaderZip(std::string path, std::unique_ptr<ZipArchiveStream> stream,
                               std::vector<std::uint8_t> ownedBytes)
    : path_(std::move(path)), ownedBytes_(std::move(ownedBytes)), stream_(std::move(stream)) {}

AssetLoaderZip::~AssetLoaderZip() { close(); }

// Runs from the destructor's body, while stream_ still exists, because unzClose calls back into
// the stream. Clearing the handle lets the destructor follow a failed open without closing twice.
void AssetLoaderZip::close() {
  if (archive_ != nullptr) unzClose(archive_);
  archive_ = nullptr;
}

bool AssetLoaderZip::open(std::string_view prefix) {
  zlib_filefunc64_def functions = stream_->functions();
  archive_ = unzOpen2_64(path_.c_str(), &functions);
  if (archive_ == nullptr) return false;
  if (index(prefix)) return true;
  close();
  return false;
}

bool AssetLoaderZip::index(std::string_view prefix) {
  unz_global_info64 global{};
  if (unzGetGlobalInfo64(archive_, &global) != UNZ_OK) {
    warn("Failed to get global info from zip file: %s", path_);
    return false;
  }
  std::array<char, kNameBufferBytes> name{};
  for (std::uint64_t i = 0; i < global.number_entry; ++i) {
    // A freshly opened archive already stands on its first entry, so the step forward is left out
    // for i == 0.
    if (i > 0 && unzGoToNextFile(archive_) != UNZ_OK) {
      warn("Failed to get next entry in zip file: %s", path_);
      return false;
    }
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(archive_, &info, name.data(), name.size(), nullptr, 0, nullptr, 0) != UNZ_OK) {
      warn("Failed to get file info in zip file: %s", path_);
      return false;
    }
    // size_filename is the full length even when the buffer cut the name, so a name of 1024 bytes
    // or more is passed over rather than indexed truncated.
    if (info.size_filename >= kNameBufferBytes) continue;
    std::string_view entryName(name.data(), info.size_filename);
    if (entryName.ends_with('/') || !entryName.starts_with(prefix)) continue;
    // With prefix "models/", "models/a.glb" is indexed as "a.glb", while "models/" itself and
    // "other/b.glb" were skipped above. A repeated name keeps the last entry's record.
    entries_.insert_or_assign(std::string(entryName.substr(prefix.size())),
                              Entry{unzGetOffset64(archive_), info.uncompressed_size, info.compressed_size,
                                    info.compression_method == kZstdMethod});
  }
  return true;
}

int AssetLoaderZip::canLoad(std::string_view uri) {
  UriRest name = afterPrefix(uri, kPrefix);
  return name.found && entries_.contains(name.rest) ? 1 : 0;
}

LoadResult AssetLoaderZip::load(std::string_view uri, const LoadOptions&) {
  UriRest prefixed = afterPrefix(uri, kPrefix);
  // Unlike canLoad, this takes a bare entry name too.
  auto found = entries_.find(prefixed.found ? prefixed.rest : uri);
  if (found == entries_.end()) return {};
  std::vector<std::uint8_t> bytes = read(found->second);
  // read signals failure with an empty vector, so an entry of zero bytes is answered as not
  // delivered as well.
  if (bytes.empty()) return {};
  return LoadResult::delivered(std::move(bytes));
}

std::vector<std::uint8_t> AssetLoaderZip::read(const Entry& entry) {
  // Sizes come from the archive: an entry larger than any parser takes is refused before
  // anything is allocated for it.
  if (entry.uncompressedSize > kMaxZipEntryBytes || entry.compressedSize > kMaxZipEntryBytes) return {};
  // Seeking and reading must be one unit: the handle has one current entry, shared by all loads,
  // and the Zstandard path reads from the same stream.
  std::lock_guard guard(mutex_);
  if (unzSetOffset64(archive_, entry.centralOffset) != UNZ_OK) return {};

  if (entry.zstd) {
    // The zip reader does not open method 93: the stored bytes are read by their
    // compressed size and decompressed here.
    std::optional<std::vector<std::uint8_t>> stored =
        readStoredEntryBytes(*stream_, entry.centralOffset, entry.compressedSize);
    if (!stored) return {};
    return decompressZstdEntry(*stored, entry.uncompressedSize).value_or(std::vector<std::uint8_t>{});
  }

  if (unzOpenCurrentFile(archive_) != UNZ_OK) return {};
  std::optional<std::vector<std::uint8_t>> bytes =
      readInChunks(entry.uncompressedSize, [&](std::uint8_t* buffer, std::uint32_t count) {
        return static_cast<std::int64_t>(unzReadCurrentFile(archive_, buffer, count));
      });
  // Closing checks the entry's CRC once the whole entry was read.
  bool closed = unzCloseCurrentFile(archive_) == UNZ_OK;
  // The CRC is only checked after a complete read, so the size comparison is what catches an entry
  // that ended early.
  if (!bytes || !closed || bytes->size() != entry.uncompressedSize) return {};
  return std::move(*bytes);
}

std::vector<std::string> AssetLoaderZip::entryNames() const {
  std::vector<std::string> names;
  names.reserve(entries_.size());
  for (const auto& [name, entry] : entries_) names.push_back(name);
  return names;
}

namespace {

std::shared_ptr<AssetLoaderZip> openLoader(std::shared_ptr<AssetLoaderZip> loader, std::string_view prefix,
                                           bool logFailures) {
  // On failure the only reference goes away with the parameter, so a half-indexed loader never
  // reaches a caller.
  if (loader->open(prefix)) return loader;
  if (logFailures) warn("Failed to open asset zip file: %s", loader->path());
  return {};
}

std::shared_ptr<AssetLoaderZip> openOwnedBytes(const std::string& path, std::string_view prefix,
                                               std::vector<std::uint8_t> bytes, bool logFailures) {
  if (bytes.empty()) {
    if (logFailures) warn("Failed to load asset zip file : %s", path);
    return {};
  }
  // The stream points into the vector's heap buffer. Moving the vector into the loader keeps that
  // buffer in place, so the pointer stays valid while the loader owns it.
  auto stream = std::make_unique<ZipMemoryStream>(bytes.data(), bytes.size());
  return openLoader(std::make_shared<AssetLoaderZip>(path, std::move(stream), std::move(bytes)), prefix,
                    logFailures);
}

}  // namespace

std::shared_ptr<AssetLoaderZip> openZipSource(const std::string& path, std::string_view prefix, bool logFailures,
                                              AssetLoaderBase* clientLoader) {
  if (clientLoader != nullptr) {
    const std::string clientUri = "client://" + path;
    if (clientLoader->canLoad(clientUri) == 1) {
      LoadResult fetched = clientLoader->load(clientUri, {});
      // Once delivered, the client's bytes decide: if they are no readable zip the result is
      // empty, and the file system is not tried. A failed delivery falls through to the file.
      if (fetched.status == LoadResult::kDelivered)
        return openOwnedBytes(path, prefix, std::move(fetched.data), logFailures);
    }
  }
  auto stream = std::make_unique<ZipFileStream>(path);
  if (!stream->isOpen()) {
    if (logFailures) warn("Failed to open asset zip file: %s", path);
    return {};
  }
  return openLoader(std::make_shared<AssetLoaderZip>(path, std::move(stream), std::vector<std::uint8_t>{}), prefix,
                    logFailures);
}

std::shared_ptr<AssetLoaderZip> openZipFromMemory(const std::string& name, std::string_view prefix,
                                                  const std::uint8_t* data, std::uint64_t size, bool logFailures) {
  if (data == nullptr || size == 0) {
    if (logFailures) warn("Failed to load asset zip file : %s", name);
    return {};
  }
  return openLoader(std::make_shared<AssetLoaderZip>(name, std::make_unique<ZipMemoryStream>(data, size),
                                                     std::vector<std::uint8_t>{}),
                    prefix, logFailures);
}

}  // namespace loading::loaders
