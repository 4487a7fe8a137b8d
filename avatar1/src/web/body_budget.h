#pragma once

#include <cstddef>

namespace kyxavatar {

// The bytes that all bodies in flight may hold together. Each transfer keeps the count it
// was granted and hands it back when it ends. Worker thread only.
class BodyBudget {
 public:
  explicit BodyBudget(std::size_t limit) : limit_(limit) {}

  // Grows a grant to `bytes`; false, leaving it as it was, when that would pass the limit.
  bool grow(std::size_t& granted, std::size_t bytes) {
    if (bytes <= granted) return true;
    if (bytes - granted > limit_ - used_) return false;
    used_ += bytes - granted;
    granted = bytes;
    return true;
  }
  void giveBack(std::size_t& granted) {
    used_ -= granted;
    granted = 0;
  }
  std::size_t limit() const { return limit_; }

 private:
  std::size_t limit_;
  std::size_t used_ = 0;
};

}  // namespace kyxavatar
