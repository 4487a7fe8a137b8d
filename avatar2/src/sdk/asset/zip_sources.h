#pragma once

#include <string>
#include <vector>

namespace asset_loader {

// The zip archives the host added as asset sources, open while they are listed.
class ZipSources {
 public:
  ZipSources() = default;
  ZipSources(const ZipSources&) = delete;
  ZipSources& operator=(const ZipSources&) = delete;
  ~ZipSources() { clear(); }

  bool add(const std::string& path);
  // Closes the archive opened from path; false when none was.
  bool remove(const std::string& path);
  void clear();

 private:
  struct Source {
    std::string path;
    void* archive;
  };
  std::vector<Source> sources_;
};

}  // namespace asset_loader
