#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "loading/loaders/asset_loader_client.h"

// The host's storage behind the client file callbacks: named byte strings, with a count
// of the handles it holds open.
class FakeHostFiles {
 public:
  void put(const std::string& path, std::vector<std::uint8_t> bytes) { files_[path] = std::move(bytes); }
  // Paths that open but whose load answers true with no data.
  void putEmpty(const std::string& path) { empty_[path] = true; }

  loading::loaders::ClientFileCallbacks callbacks();

  int opened() const { return opened_; }
  int openHandles() const { return static_cast<int>(open_.size()); }
  std::vector<std::string> openedPaths() const { return paths_; }

 private:
  static kyxAvatar2FileHandle open(void* context, const char* path);
  static bool load(void* context, kyxAvatar2FileHandle file, const std::uint8_t** data, std::uint64_t* size);
  static void close(void* context, kyxAvatar2FileHandle file);

  std::map<std::string, std::vector<std::uint8_t>> files_;
  std::map<std::string, bool> empty_;
  std::mutex mutex_;
  // Each handle holds its own copy, freed on close, so reads after close are caught.
  std::map<kyxAvatar2FileHandle, std::vector<std::uint8_t>> open_;
  std::vector<std::string> paths_;
  kyxAvatar2FileHandle next_ = 1;
  int opened_ = 0;
};
