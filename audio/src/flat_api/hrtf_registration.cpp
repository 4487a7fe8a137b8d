// Data sets the host builds itself, registered over its own arrays.
#include <cstddef>

#include "direct_renderer/legacy_hrtf_format.h"
#include "flat_api/flat_context.h"
#include "flat_api/lock.h"

// The host fills this record through a binary interface, so its layout is fixed: a member that
// moved would make every later one be read from the wrong bytes. The checks stop the build
// instead. With eight-byte pointers, responses at 128 puts delays at 136 and shData at 144.
static_assert(sizeof(kyxAudioHRTFDataSet) == 176);
static_assert(offsetof(kyxAudioHRTFDataSet, symmetric) == 16);
static_assert(offsetof(kyxAudioHRTFDataSet, sampleRate) == 20);
static_assert(offsetof(kyxAudioHRTFDataSet, shOrder) == 24);
static_assert(offsetof(kyxAudioHRTFDataSet, shLength) == 28);
static_assert(offsetof(kyxAudioHRTFDataSet, extraLength) == 32);
static_assert(offsetof(kyxAudioHRTFDataSet, minElevation) == 36);
static_assert(offsetof(kyxAudioHRTFDataSet, maxElevation) == 40);
static_assert(offsetof(kyxAudioHRTFDataSet, ringCount) == 52);
static_assert(offsetof(kyxAudioHRTFDataSet, reserved2) == 112);
static_assert(offsetof(kyxAudioHRTFDataSet, ringSizes) == 120);
static_assert(offsetof(kyxAudioHRTFDataSet, responses) == 128);
static_assert(offsetof(kyxAudioHRTFDataSet, delays) == 136);
static_assert(offsetof(kyxAudioHRTFDataSet, shData) == 144);
static_assert(offsetof(kyxAudioHRTFDataSet, extra) == 152);
static_assert(offsetof(kyxAudioHRTFDataSet, ringElevations) == 160);
static_assert(offsetof(kyxAudioHRTFDataSet, reserved3) == 168);

namespace {

// Whether the manager can read the record without leaving its arrays: every array
// it reads is given and the numbers keep the loader's ranges.
bool readable(const kyxAudioHRTFDataSet& s) {
  if (!s.ringSizes || !s.responses || !s.delays || !s.shData || !s.ringElevations) return false;
  // Must come before the ring sizes are walked, because ringCount decides how many of them are
  // read.
  if (!kyxa::hrtf::dataSetNumbersInRange(s.sampleRate, s.shOrder, s.ringCount, s.shLength)) return false;
  const std::int64_t directions = kyxa::hrtf::checkedDirectionCount(s.ringSizes, s.ringCount);
  // A negative count marks ring sizes that were refused, and testing it first keeps it from
  // becoming a length. There are two delays for each direction, so 100 directions mean 200 values
  // to check.
  return directions >= 0 && kyxa::hrtf::delaysNonNegative(s.delays, 2 * directions);
}

// The manager's view of the host's record; no storage is held.
KyxHQ::HRTFDataSet borrowed(const kyxAudioHRTFDataSet& s) {
  // Only pointers are copied, so the host's arrays must stay alive while this view is in use. The
  // extra and reserved members are not carried over.
  KyxHQ::HRTFDataSet set;
  set.symmetric = s.symmetric;
  set.sampleRate = s.sampleRate;
  set.shOrder = s.shOrder;
  set.shLength = s.shLength;
  set.minElevation = s.minElevation;
  set.maxElevation = s.maxElevation;
  set.ringCount = s.ringCount;
  set.ringSizes = s.ringSizes;
  set.responses = s.responses;
  set.delays = s.delays;
  set.shData = s.shData;
  set.ringElevations = s.ringElevations;
  return set;
}

}  // namespace

extern "C" {

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_RegisterHRTFDataSet(kyxAudioFlatContext* context,
                                                            const kyxAudioHRTFDataSet* set, int32_t* index) {
  constexpr const char* kName = "kyxAudio_RegisterHRTFDataSet";
  // The record is examined last, once its pointer is known to be set, and before the lock, so that
  // walking the delays does not hold up other users of the context.
  if (!context || !set || !index || !readable(*set)) return KyxHQ::invalidParameter(kName);
  const KyxHQ::HRTFDataSet record = borrowed(*set);
  kyxa::FlatLockGuard guard(context->lock);
  return context->renderer->hrtfManager.registerSet(&record, index);
}

}  // extern "C"
