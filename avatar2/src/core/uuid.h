#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace avatar {

// A random (version 4) UUID.
struct Uuid {
  enum Source : std::int32_t {
    ThreadGenerator = 0,  // the calling thread's own generator, no lock
    SharedGenerator = 1,  // the process-wide generator, locked for each draw
  };

  std::string text;  // 36 characters, lowercase hexadecimal in groups 8-4-4-4-12
  std::array<std::uint8_t, 16> bytes{};

  static Uuid generate(Source source);
};

}  // namespace avatar
