#pragma once

#include <cstdint>

#include "geometric/async_deleter.h"
#include "platform/memory.h"

namespace kyxa {

class GeometricAudioContext;
struct InternalHRTF;
struct InternalDTF;

// Each drops a destroyed object's reference to its shared record on "KYXA Update",
// under the update lock, after the updates queued before it.
using InternalHRTFAsyncDeleter = AsyncDeleter<InternalHRTF>;
using InternalDTFAsyncDeleter = AsyncDeleter<InternalDTF>;
template <>
void InternalHRTFAsyncDeleter::run();
template <>
void InternalDTFAsyncDeleter::run();

// One HRTF object prepared for the harmonic-domain renderer of binaural listeners,
// shared by every listener that uses it.
struct InternalHRTF {
  AlignedArray<float> filters;
  std::uint32_t preparation[2] = {0, 0};  // prepared when both are set
  AlignedArray<float> work;
  std::uint64_t responseLength = 0;
  float orientation[3][3] = {};
  std::uint64_t key = 0;
  std::uint64_t references = 0;
  InternalHRTFAsyncDeleter deleter{nullptr, this};

  bool prepared() const { return preparation[0] && preparation[1]; }
};

// One HRTF object prepared as the directivity of sources and listeners.
struct InternalDTF {
  AlignedArray<float> data;
  std::uint32_t preparation = 0;
  std::uint64_t key = 0;
  std::uint64_t references = 0;
  InternalDTFAsyncDeleter deleter{nullptr, this};

  bool prepared() const { return preparation != 0; }
};

}  // namespace kyxa
