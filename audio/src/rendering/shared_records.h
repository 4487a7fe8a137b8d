#pragma once

#include <cstdint>

#include "geometric/async_deleter.h"
#include "platform/memory.h"
#include "rendering/sh/sh_data_set.h"

namespace kyxa {

class GeometricAudioContext;
class HRTF;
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
// shared by every listener that uses it: its harmonic spectra times the band filter
// spectra that the pairs' responses are made with, and its harmonic impulse
// responses, which the listener's HRTF filter is loaded with.
struct InternalHRTF {
  SHDataSet filters;
  // Marks: [0] the impulse responses, [1] the spectra; prepared when both are set,
  // for the transform length and the rate they were made for.
  std::uint32_t preparation[2] = {0, 0};
  std::uint64_t preparedLength = 0;
  float preparedRate = 0.0f;
  SHDataSet taps;
  std::uint64_t responseLength = 0;
  // The HRTF object's axes expressed in the context's axes.
  float orientation[3][3] = {};
  std::uint64_t key = 0;
  // The object the data was made from: the key's, or the default HRTF after the key's
  // preparation failed.
  HRTF* object = nullptr;
  std::uint64_t references = 0;
  // The object's serial: an object made later at the same address gets a record of its own.
  std::uint64_t serial = 0;
  InternalHRTFAsyncDeleter deleter{nullptr, this};
  InternalHRTF* unlistedNext = nullptr;  // while it is orphaned or waits to be freed
  bool orphaned = false;

  bool prepared() const { return preparation[0] && preparation[1]; }
  bool preparedFor(std::uint64_t length, float rate) const {
    return prepared() && preparedLength == length && preparedRate == rate;
  }
};

// One HRTF object prepared as the directivity of sources and listeners: per
// spherical-harmonic coefficient (ACN order) one value per band, the band values of
// a coefficient side by side.
struct InternalDTF {
  SHDataSet data;
  std::uint32_t preparation = 0;
  std::uint64_t key = 0;
  std::uint64_t references = 0;
  std::uint64_t serial = 0;  // as the HRTF record's
  InternalDTFAsyncDeleter deleter{nullptr, this};
  InternalDTF* unlistedNext = nullptr;  // as the HRTF record's
  bool orphaned = false;

  bool prepared() const { return preparation != 0; }
};

// The records of one kind that their table no longer lists: orphans, still
// referenced, made for an object that is gone and whose address a newer object took;
// and retired ones, without references, that wait to be freed.
template <class Record>
struct UnlistedRecords {
  Record* orphaned = nullptr;
  Record* retired = nullptr;
};

}  // namespace kyxa
