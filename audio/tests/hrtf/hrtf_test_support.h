#pragma once

#include <cmath>
#include <cstring>
#include <vector>

#include "dsp/hrtf/hrtf.h"
#include "geometric/direction_sets.h"
#include "geometric/serializer.h"

namespace hrtftest {

inline std::uint64_t appendBytes(void* user, const void* source, std::uint64_t bytes) {
  auto* out = static_cast<std::vector<unsigned char>*>(user);
  out->insert(out->end(), static_cast<const unsigned char*>(source), static_cast<const unsigned char*>(source) + bytes);
  return bytes;
}

inline std::vector<unsigned char> written(const kyxa::HRTF& hrtf) {
  std::vector<unsigned char> bytes;
  kyxAudioSerializer writer{nullptr, appendBytes, nullptr, &bytes};
  EXPECT_TRUE(hrtf.writeData(writer));
  return bytes;
}

// A time-domain HRTF of two channels on the given direction set: channel 0 an
// impulse at 2 samples, channel 1 at 2 + 3 * (x + 1) samples, scaled by the
// direction's y so that responses differ by direction.
inline void makeImpulses(kyxa::HRTF& hrtf, int set, std::uint64_t length = 64, float radius = 1.0f) {
  hrtf.domain = kyxa::HRTFDomain::Spatial;
  hrtf.channelCount = 2;
  hrtf.sampleRate = 48000.0f;
  hrtf.setLength(length);
  hrtf.setFormat(kyxa::TimeDomain);
  std::uint64_t count = 0;
  const float* dirs = kyxa::directionSet(set, count);
  auto index = hrtf.addShell(radius, count);
  auto& shell = *hrtf.shells[std::size_t(index)];
  for (std::uint64_t d = 0; d < count; ++d) {
    shell.directions[d] = {dirs[3 * d], dirs[3 * d + 1], dirs[3 * d + 2]};
    for (std::uint64_t c = 0; c < 2; ++c) {
      float* r = shell.response(c, d, hrtf.stride);
      std::fill(r, r + hrtf.stride, 0.0f);
      std::uint64_t at = c == 0 ? 2 : 2 + std::uint64_t(std::lround(3 * (dirs[3 * d] + 1)));
      r[at] = 1.0f + 0.5f * dirs[3 * d + 1];
    }
  }
}

}  // namespace hrtftest
