/*
 * Keeps a list of open zip handles, each owned by its entry from a successful add until remove or
 * clear closes it.
 */
#include "sdk/asset/zip_sources.h"

#include <unzip.h>

#include <algorithm>

#include "logger/logger.h"

namespace asset_loader {

// Paths are not compared with those listed: adding one twice opens two handles, and each remove
// then closes the earliest.
bool ZipSources::add(const std::string& path) {
  unzFile archive = unzOpen64(path.c_str());
  if (archive == nullptr) {
    KYX_LOG(logger::Level::Info, "Could not load %s as zip source", path.c_str());
    return false;
  }
  sources_.push_back({path, archive});
  KYX_LOG(logger::Level::Info, "Added %s as zip source", path.c_str());
  return true;
}

bool ZipSources::remove(const std::string& path) {
  auto it = std::find_if(sources_.begin(), sources_.end(), [&](const Source& s) { return s.path == path; });
  if (it == sources_.end()) return false;
  // Close before erasing, as the erase destroys the entry that holds the handle.
  unzClose(it->archive);
  sources_.erase(it);
  KYX_LOG(logger::Level::Info, "Removed %s as zip source", path.c_str());
  return true;
}

void ZipSources::clear() {
  for (const Source& source : sources_) unzClose(source.archive);
  sources_.clear();
}

}  // namespace asset_loader
