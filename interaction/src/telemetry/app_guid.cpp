/*
 * Derives the identifier from the seed alone, so equal seeds give equal strings.
 */
#include "telemetry/app_guid.h"

#include <charconv>

namespace tacx::telemetry {

std::string generateAppGuid(std::uint32_t seed) {
  std::uint32_t s = seed;
  auto next = [&s] {
    s = s * 1103515245u + 12345u;
    return s;
  };
  auto draw = [&next] {
    std::uint32_t s1 = next(), s2 = next(), s3 = next();
    return (((s1 >> 16) % 2048) << 20) ^ (((s2 >> 16) % 1024) << 10) ^ ((s3 >> 16) % 1024);
  };
  // The first draw is discarded; it just moves the state on by three steps.
  draw();
  std::string guid;
  for (int i = 0; i < 4; ++i) {
    char text[8];
    // Leading zeros are not written, so the length varies; a draw has at most 31 bits, so its 8
    // digits fit text exactly.
    auto end = std::to_chars(text, text + sizeof text, draw(), 16).ptr;
    guid.append(text, end);
  }
  return guid;
}

}  // namespace tacx::telemetry
