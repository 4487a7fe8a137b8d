#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "geometric/serializer.h"

namespace kyxa {

// Reads `count` items of `width` values each in steps, so memory follows the bytes
// that arrive; store(done, step, chunk) takes each step and may refuse it.
template <class T, class Store>
bool readChunked(const kyxAudioSerializer& s, std::uint64_t count, std::size_t width, Store store) {
  constexpr std::size_t kChunk = 65536;
  std::vector<T> chunk;
  for (std::uint64_t done = 0; done < count;) {
    const std::size_t step = std::size_t(std::min<std::uint64_t>(kChunk, count - done));
    chunk.resize(step * width);
    if (!readBytes(s, chunk.data(), chunk.size() * sizeof(T))) return false;
    if (!store(done, step, chunk)) return false;
    done += step;
  }
  return true;
}

}  // namespace kyxa
