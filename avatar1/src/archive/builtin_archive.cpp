/*
 * Walks a zip file once on opening, then serves its entries by name or by asset id. Indexing must
 * come before the manifest, because the manifest is itself read as an indexed entry and its ids
 * are written into the index. Reads jump to the stored directory position instead of searching by
 * name. They all move the one current-entry cursor inside the zip handle, so even the const reads
 * must not overlap. The free functions at the end forward to a single shared archive.
 */
#include "archive/builtin_archive.h"

#include <jansson.h>
#include <unzip.h>

#include <cstdlib>
#include <limits>

#include "core/log_message.h"
#include "platform/no_destructor.h"
#include "platform/paths.h"

namespace kyxavatar {
namespace {

unzFile handle(void* zip) { return static_cast<unzFile>(zip); }

// The name of the archive's current entry, at its full length.
std::optional<std::string> currentEntryName(unzFile zip, unz_file_info64& info) {
  // The first call only learns the name's length and the second fills the buffer. For
  // "Manifest.json" that is 13 characters in a buffer of 14, and the resize below drops the
  // terminator again.
  if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return std::nullopt;
  std::string name(info.size_filename + 1, '\0');
  if (unzGetCurrentFileInfo64(zip, &info, name.data(), static_cast<uLong>(name.size()), nullptr, 0, nullptr, 0) !=
      UNZ_OK)
    return std::nullopt;
  name.resize(info.size_filename);
  return name;
}

}  // namespace

BuiltinAssetArchive::~BuiltinAssetArchive() { close(); }

void BuiltinAssetArchive::open(const std::filesystem::path& path) {
  close();
  zip_ = unzOpen64(path.c_str());
  // After a failed open the indexes still hold what an earlier archive gave them, so findPath and
  // findId may answer while read returns nothing.
  if (zip_ == nullptr) {
    LogMessage(kLogInfo, kUnitAssetLoader, "Failed To Open Asset Zip File: %s", path.c_str());
    return;
  }
  indexEntries();
  readManifest();
}

void BuiltinAssetArchive::close() {
  if (zip_ != nullptr) unzClose(handle(zip_));
  // Clearing the handle makes a second close harmless, such as the destructor's after an explicit
  // one.
  zip_ = nullptr;
}

void BuiltinAssetArchive::indexEntries() {
  unz_global_info64 global{};
  if (unzGetGlobalInfo64(handle(zip_), &global) != UNZ_OK) return;
  if (global.number_entry == 0 || unzGoToFirstFile(handle(zip_)) != UNZ_OK) return;
  for (std::uint64_t i = 0; i < global.number_entry; ++i) {
    // The cursor already stands on the first entry, so it moves only from the second on. A failure
    // ends the walk but keeps the entries indexed so far.
    if (i > 0 && unzGoToNextFile(handle(zip_)) != UNZ_OK) break;
    unz_file_info64 info{};
    std::optional<std::string> name = currentEntryName(handle(zip_), info);
    unz64_file_pos position{};
    if (!name || unzGetFilePos64(handle(zip_), &position) != UNZ_OK) break;
    // An existing name is updated in place, so the last of two equal names wins. On reopening, the
    // old asset id stays unless the manifest sets a new one.
    Entry& entry = entries_[*name];
    entry.directoryPosition = position.pos_in_zip_directory;
    entry.directoryEntry = position.num_of_file;
    entry.uncompressedSize = info.uncompressed_size;
    LogMessage(kLogInfo, kUnitAssetLoader, "Zip File Found: %s", name->c_str());
  }
}

void BuiltinAssetArchive::readManifest() {
  std::optional<ByteBuffer> bytes = read("Manifest.json");
  if (!bytes) return;
  json_error_t error;
  json_t* manifest = json_loadb(reinterpret_cast<const char*>(bytes->data()), bytes->size(), 0, &error);
  if (manifest == nullptr) return;
  // The map is a borrowed reference, so only the manifest is released below. Jansson answers null
  // when the manifest is not an object, so asking before the type check is fine.
  json_t* map = json_object_get(manifest, "pathIdentifierMap");
  if (json_is_object(manifest) && json_is_object(map)) {
    const char* name;
    json_t* value;
    json_object_foreach(map, name, value) {
      if (!json_is_string(value)) continue;
      // Base 0 takes the base from the prefix: "0x1F" and "31" both give 31, while "010" is octal
      // and gives 8. Text without a number gives 0 and is skipped, as 0 means no id.
      const std::uint64_t id = std::strtoull(json_string_value(value), nullptr, 0);
      if (id == 0) continue;
      // The path is kept even when the archive has no such entry; findPath then answers but
      // readById returns nothing. A repeated id keeps the last path.
      ids_[id] = name;
      if (auto entry = entries_.find(name); entry != entries_.end()) entry->second.assetId = id;
    }
  }
  json_decref(manifest);
}

const std::string* BuiltinAssetArchive::findPath(std::uint64_t assetId) const {
  const auto found = ids_.find(assetId);
  // The pointer leads into the map, whose nodes do not move on insertion, but a later manifest may
  // change the text it points to.
  return found == ids_.end() ? nullptr : &found->second;
}

std::uint64_t BuiltinAssetArchive::findId(const std::string& name) const {
  const auto found = entries_.find(name);
  return found == entries_.end() ? 0 : found->second.assetId;
}

std::optional<ByteBuffer> BuiltinAssetArchive::read(const std::string& name) const {
  const auto found = entries_.find(name);
  if (found == entries_.end() || zip_ == nullptr) return std::nullopt;
  const Entry& entry = found->second;
  // The unzip call takes an unsigned length, so a larger size would be cut by the cast below.
  if (entry.uncompressedSize > std::numeric_limits<unsigned>::max()) return std::nullopt;
  unz64_file_pos position{entry.directoryPosition, entry.directoryEntry};
  if (unzGoToFilePos64(handle(zip_), &position) != UNZ_OK || unzOpenCurrentFile(handle(zip_)) != UNZ_OK)
    return std::nullopt;
  ByteBuffer bytes(entry.uncompressedSize);
  const int got = bytes.empty() ? 0 : unzReadCurrentFile(handle(zip_), bytes.data(), static_cast<unsigned>(bytes.size()));
  std::uint8_t extra;
  // One more byte is asked for to prove that the data ends here. If the directory says 100 bytes
  // but the entry unpacks to 101, the first read gives 100, the extra one gives 1, and the entry
  // is refused.
  const bool exact = got >= 0 && static_cast<std::uint64_t>(got) == bytes.size() &&
                     unzReadCurrentFile(handle(zip_), &extra, 1) == 0;
  // Closing verifies the entry's checksum.
  const bool closed = unzCloseCurrentFile(handle(zip_)) == UNZ_OK;
  // The results are judged only after closing, so that a failed read does not leave the entry open
  // for the next call.
  if (!exact || !closed) return std::nullopt;
  return bytes;
}

std::optional<ByteBuffer> BuiltinAssetArchive::readById(std::uint64_t assetId) const {
  const std::string* path = findPath(assetId);
  return path ? read(*path) : std::nullopt;
}

BuiltinAssetArchive& BuiltinArchive() {
  // Made on first use and not destroyed at exit, so it is CloseBuiltinArchive that releases the
  // file.
  static platform::NoDestructor<BuiltinAssetArchive> archive;
  return *archive;
}

std::filesystem::path GetBuiltinArchivePath() { return platform::thisModuleDirectory() / "KyxAvatarAssets.zip"; }

void OpenBuiltinArchive(const std::filesystem::path& path) { BuiltinArchive().open(path); }
void CloseBuiltinArchive() { BuiltinArchive().close(); }
const std::string* FindBuiltinAssetPath(std::uint64_t assetId) { return BuiltinArchive().findPath(assetId); }
std::uint64_t FindBuiltinAssetId(const std::string& name) { return BuiltinArchive().findId(name); }
std::optional<ByteBuffer> ReadBuiltinAsset(const std::string& name) { return BuiltinArchive().read(name); }
std::optional<ByteBuffer> ReadBuiltinAssetById(std::uint64_t assetId) { return BuiltinArchive().readById(assetId); }

}  // namespace kyxavatar
