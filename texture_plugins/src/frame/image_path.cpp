/*
 * Holds one optional path under a mutex; a refused path also discards the previous one.
 */
#include "frame/image_path.h"

#include <cstring>

namespace texplug {

bool ImagePath::set(const char* path) {
  std::lock_guard lock(mutex_);
  path_.reset();
  if (!path) return false;
  // The scan stops at 500 bytes: 499 characters fit, 500 are refused.
  const size_t length = ::strnlen(path, kCapacity);
  if (length >= kCapacity) return false;
  path_.emplace(path, length);
  return true;
}

std::optional<std::string> ImagePath::get() const {
  std::lock_guard lock(mutex_);
  return path_;
}

}  // namespace texplug
