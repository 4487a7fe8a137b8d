/*
 * Supplies the shared building blocks of the object API: handle conversion, record creation and
 * release, and templates that implement the getters and setters of any record with the expected
 * fields. The templates check their pointers first, answer with a result code and write outputs
 * only on success. Flag access picks the plain or the atomic overload by the type of the record's
 * flags field, while curve access goes through a small table of functions supplied for the record
 * type. Memory shortage becomes a null record or a code instead of an exception.
 */
#pragma once

// What every function of the object API shares: result codes, the context behind a
// handle, and the flag, user-data and frequency-curve families.

#include <atomic>
#include <cstdint>
#include <new>
#include <utility>

#include "QuenbyXRAudioObjects.h"
#include "dsp/frequency_response.h"
#include "platform/memory.h"

namespace kyxa {
class GeometricAudioContext;
}

namespace kyxa::api {

constexpr std::int32_t kOk = 0;
constexpr std::int32_t kFailed = 2000;
constexpr std::int32_t kInvalid = 2001;
constexpr std::int32_t kNoMemory = 2017;
constexpr std::int32_t kMeshFailed = 2018;
constexpr std::int32_t kNoContext = 2019;

// A context handle is the context itself.
inline GeometricAudioContext* contextOf(kyxAudioContext_* handle) {
  // A cast without any check: the handle must come from handleOf, and null stays null.
  return reinterpret_cast<GeometricAudioContext*>(handle);
}
inline kyxAudioContext_* handleOf(GeometricAudioContext* context) {
  return reinterpret_cast<kyxAudioContext_*>(context);
}

inline std::int32_t result(bool ok, std::int32_t failure) { return ok ? kOk : failure; }

// A record in storage from the allocation hook; none when memory is short.
template <class Record, class... Arguments>
Record* makeRecord(Arguments&&... arguments) {
  // Records get at least 16-byte alignment, more if their type asks for it.
  constexpr std::uint64_t alignment = alignof(Record) < 16 ? 16 : alignof(Record);
  void* storage = allocateAligned(sizeof(Record), alignment);
  if (!storage) return nullptr;
  try {
    return new (storage) Record(std::forward<Arguments>(arguments)...);
  } catch (const std::bad_alloc&) {
    // The constructor itself ran out of memory, so the raw storage is returned and the caller sees
    // the same null as for a failed allocation.
    freeAligned(storage);
    return nullptr;
  }
}

// The counterpart of makeRecord: placement new calls for an explicit destructor before the storage
// is released. The record must not be null.
template <class Record>
void freeRecord(Record* record) {
  record->~Record();
  freeAligned(record);
}

// Flag families over a plain word, or an atomic one (exchange, OR and AND).
inline std::uint32_t load(const std::uint32_t& word) { return word; }
inline std::uint32_t load(const std::atomic<std::uint32_t>& word) { return word.load(); }
inline void store(std::uint32_t& word, std::uint32_t value) { word = value; }
inline void store(std::atomic<std::uint32_t>& word, std::uint32_t value) { word.exchange(value); }
// A plain read and write, so threads changing the same word need a lock of their own. From 5,
// enabling 2 gives 7, and then disabling 4 gives 3.
inline void change(std::uint32_t& word, std::uint32_t bits, bool enable) {
  word = enable ? word | bits : word & ~bits;
}
// One atomic step on the word, so simultaneous changes to different bits are not lost.
inline void change(std::atomic<std::uint32_t>& word, std::uint32_t bits, bool enable) {
  if (enable) {
    word.fetch_or(bits);
  } else {
    word.fetch_and(~bits);
  }
}

template <class Record>
std::int32_t getFlags(const Record* record, std::uint32_t* out) {
  if (!record || !out) return kInvalid;
  *out = load(record->flags);
  return kOk;
}
template <class Record>
std::int32_t setFlags(Record* record, std::uint32_t flags) {
  if (!record) return kInvalid;
  store(record->flags, flags);
  return kOk;
}
// Any nonzero enable sets the bits; the others in the word keep their state, unlike with setFlags.
template <class Record>
std::int32_t setFlag(Record* record, std::uint32_t bits, std::int32_t enable) {
  if (!record) return kInvalid;
  change(record->flags, bits, enable != 0);
  return kOk;
}

template <class Record>
std::int32_t getUserData(const Record* record, void** out) {
  if (!record || !out) return kInvalid;
  *out = record->userData;
  return kOk;
}
template <class Record>
std::int32_t setUserData(Record* record, void* userData) {
  if (!record) return kInvalid;
  // The pointer is stored as it is, and its target stays the caller's to manage.
  record->userData = userData;
  return kOk;
}

// Frequency-curve families: `curve` answers the record's curve of a property number,
// or none for a number outside its table; edits count one change in `changes`.
template <class Record>
struct CurveAccess {
  FrequencyResponse* (*curve)(Record& record, std::int32_t property);
  // When given, it must return a valid counter, because the result is dereferenced unchecked.
  std::uint64_t* (*changes)(Record& record);  // none: the record counts no edits
};

template <class Record>
std::int32_t getFrequency(const CurveAccess<Record>& access, Record* record, std::int32_t property, float frequency,
                          float* out) {
  if (!record || !out) return kInvalid;
  // The lookup takes a mutable record, which is why even the getters do not accept a const one.
  const FrequencyResponse* curve = access.curve(*record, property);
  if (!curve) return kInvalid;
  *out = curve->evaluate(frequency);
  return kOk;
}
template <class Record>
std::int32_t getFrequencyCount(const CurveAccess<Record>& access, Record* record, std::int32_t property,
                               std::uint64_t* out) {
  if (!record || !out) return kInvalid;
  const FrequencyResponse* curve = access.curve(*record, property);
  if (!curve) return kInvalid;
  *out = curve->points().size();
  return kOk;
}
template <class Record>
std::int32_t getFrequencyData(const CurveAccess<Record>& access, Record* record, std::int32_t property,
                              std::uint64_t index, float* frequency, float* value) {
  if (!record || !frequency || !value) return kInvalid;
  const FrequencyResponse* curve = access.curve(*record, property);
  // Indices run from 0 to one below the value of getFrequencyCount, so an empty curve has no valid
  // index.
  if (!curve || index >= curve->points().size()) return kInvalid;
  *frequency = curve->points()[index].frequency;
  *value = curve->points()[index].value;
  return kOk;
}
template <class Record>
std::int32_t setFrequency(const CurveAccess<Record>& access, Record* record, std::int32_t property, float frequency,
                          float value) {
  if (!record) return kInvalid;
  FrequencyResponse* curve = access.curve(*record, property);
  if (!curve) return kInvalid;
  // Adding a point can allocate; the exception is turned into a code here so that it does not
  // reach the API's caller, and the failed edit is not counted.
  try {
    curve->setPoint(frequency, value);
  } catch (const std::bad_alloc&) {
    return kNoMemory;
  }
  if (access.changes) ++*access.changes(*record);
  return kOk;
}
template <class Record>
std::int32_t resetCurve(const CurveAccess<Record>& access, Record* record, std::int32_t property) {
  if (!record) return kInvalid;
  FrequencyResponse* curve = access.curve(*record, property);
  if (!curve) return kInvalid;
  curve->clear();
  // Counted even if the curve was already empty.
  if (access.changes) ++*access.changes(*record);
  return kOk;
}

}  // namespace kyxa::api
