// Preparation of the shared HRTF and directivity records at a full publish: each
// record once, after the scene bookkeeping made it, for the synthesis length and
// rate of the context.

#include <algorithm>

#include "dsp/hrtf/hrtf.h"
#include "geometric/geometric_audio_context.h"
#include "propagation/propagation_snapshot.h"

namespace kyxa {
namespace {

// Reverses keyOf: a record's key is its HRTF object's address, and no record is made for key 0.
HRTF* hrtfOfKey(std::uint64_t key) { return reinterpret_cast<HRTF*>(std::uintptr_t(key)); }

// Compares exactly, so an orientation that is off by rounding is still rotated.
bool isIdentity(const float m[3][3]) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (m[i][j] != (i == j ? 1.0f : 0.0f)) return false;
  return true;
}

}  // namespace

// Clears both marks first, so that a failure at any later step leaves the record unprepared even
// if it was complete for an earlier length or rate.
bool GeometricAudioContext::prepareInternalHRTF(HRTF& object, InternalHRTF& record) {
  record.preparation[0] = record.preparation[1] = 0;
  record.object = &object;
  // The object's axes carried into the context's.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      record.orientation[i][j] = object.orientation[std::size_t(3 * i)] * settings_.axes[0][j] +
                                 object.orientation[std::size_t(3 * i + 1)] * settings_.axes[1][j] +
                                 object.orientation[std::size_t(3 * i + 2)] * settings_.axes[2][j];
  const HRTF* source = &object;
  // Must outlive both conversions below, because source may point to it.
  HRTF turned;
  if (!isIdentity(record.orientation)) {
    if (!object.rotate(turned, &record.orientation[0][0])) return false;
    source = &turned;
  }
  const BandFilterSpectra& spectra = pairSynthesis_.spectra();
  const float rate = settings_.sampleRate;
  // The impulse responses follow the context's order up to 3, while the spectra below are always
  // requested with order 3.
  if (!record.taps.fromHRTFTimeDomain(*source, spectra.length, rate, std::min<std::uint64_t>(settings_.shOrder, 3)))
    return false;
  record.responseLength = record.taps.length;
  record.preparation[0] = 1;
  if (!record.filters.fromHRTFFiltered(*source, spectra.length, rate, 3, spectra.spectra.data(),
                                       spectra.spectra.size()))
    return false;
  record.preparation[1] = 1;
  // Stored only after both parts succeed; preparedFor compares them exactly, so a new length or
  // rate makes the record be prepared again.
  record.preparedLength = spectra.length;
  record.preparedRate = rate;
  return true;
}

// The band averages depend on neither transform length nor sample rate, so one mark is enough and
// a prepared record is not redone when those change.
bool GeometricAudioContext::prepareDTF(InternalDTF& record, const HRTF& object) {
  record.preparation = 0;
  if (!record.data.fromHRTFBands(object, pairSynthesis_.bands(), settings_.shOrder)) return false;
  record.preparation = 1;
  return true;
}

void GeometricAudioContext::prepareHRTFs(PropagationSnapshot& snapshot) {
  if (!prepareSynthesis(0)) return;  // tried again at the next full publish
  const std::uint64_t length = pairSynthesis_.spectra().length;
  const float rate = settings_.sampleRate;
  for (ListenerEntry& entry : snapshot.listeners) {
    InternalHRTF* record = entry.sharedHRTF;
    // Listeners sharing a record meet it again here, and after a successful preparation the later
    // ones skip it.
    if (!record || record->preparedFor(length, rate)) continue;
    HRTF* object = hrtfOfKey(record->key);
    // The built-in object may still be empty; defaultHRTF tries to load its data before it is
    // converted.
    if (object == &internalHRTF_) defaultHRTF();
    // When the listener's own object fails, the default fills the record under the unchanged key.
    // If that works, the record counts as prepared and the failed object is not tried again until
    // the length or rate changes. If it fails too, the next call retries.
    if (!prepareInternalHRTF(*object, *record) && object != &internalHRTF_)
      prepareInternalHRTF(defaultHRTF(), *record);
  }
}

void GeometricAudioContext::prepareDirectivities(PropagationSnapshot& snapshot) {
  if (!prepareSynthesis(0)) return;
  const auto prepare = [&](PointEntry& entry) {
    InternalDTF* record = entry.sharedDTF;
    // On failure only the snapshot entry loses its pointer; the record stays unprepared and keeps
    // its reference count, so a later snapshot that lists it tries again.
    if (record && !record->prepared() && !prepareDTF(*record, *hrtfOfKey(record->key))) entry.sharedDTF = nullptr;
  };
  for (ListenerEntry& entry : snapshot.listeners) prepare(entry);
  for (SourceEntry& entry : snapshot.sources) prepare(entry);
}

}  // namespace kyxa
