#pragma once

#include <mutex>
#include <optional>
#include <string>

namespace texplug {

// The path of the image to decode next, set from the host's thread and read where
// the decode starts. Paths of kCapacity bytes or more are refused.
class ImagePath {
 public:
  static constexpr size_t kCapacity = 500;  // bytes, the terminator included

  // Keeps path, or nothing when it is null or too long; false when refused.
  bool set(const char* path);
  std::optional<std::string> get() const;

 private:
  mutable std::mutex mutex_;
  std::optional<std::string> path_;
};

}  // namespace texplug
