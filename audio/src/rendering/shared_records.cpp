#include <new>

#include "geometric/geometric_audio_context.h"

namespace kyxa {

// The built-in data set is linked into the library but not into every program that
// uses the engine's objects; without it the default HRTF stays empty.
bool readBuiltinHRTF(HRTF& hrtf) __attribute__((weak));

namespace {

// A record whose last reference went is taken out of its table at once (a later
// reference makes a new one) but freed only by `freeRetired`, once no snapshot that a
// stage still reads can point at it.
template <class Record>
void releaseShared(SharedRecordTable<Record>& table, Record*& retired, Record* record) {
  if (!record || record->references == 0) return;
  if (--record->references) return;
  table.erase(record->key);
  record->retiredNext = retired;
  retired = record;
}

template <class Record>
void freeRecord(Record* record) {
  record->~Record();
  freeAligned(record);
}

template <class Record>
void freeRetired(Record*& retired) {
  while (Record* record = retired) {
    retired = record->retiredNext;
    freeRecord(record);
  }
}

template <class Record>
bool updateShared(GeometricAudioContext* context, SharedRecordTable<Record>& table, Record*& retired,
                  std::uint64_t key, Record*& slot) {
  if (slot && slot->key == key) return true;
  releaseShared(table, retired, slot);
  slot = nullptr;
  if (key == 0) return true;
  if (Record* found = table.find(key)) {
    ++found->references;
    slot = found;
    return true;
  }
  void* block = allocateAligned(sizeof(Record), alignof(Record));
  if (!block) return false;
  Record* record = new (block) Record();
  record->key = key;
  record->references = 1;
  record->deleter.context = context;
  if (!table.insert(key, record)) {
    freeRecord(record);
    return false;
  }
  slot = record;
  return true;
}

template <class Record>
void freeAll(SharedRecordTable<Record>& table, Record*& retired) {
  table.forEach([&](Record* record) {
    record->references = 1;
    releaseShared(table, retired, record);
  });
  freeRetired(retired);
}

std::uint64_t keyOf(const HRTF* object) { return std::uint64_t(reinterpret_cast<std::uintptr_t>(object)); }

}  // namespace

HRTF& GeometricAudioContext::defaultHRTF() {
  if (internalHRTF_.channelCount == 0 && readBuiltinHRTF) readBuiltinHRTF(internalHRTF_);
  return internalHRTF_;
}

bool GeometricAudioContext::updateSharedHRTFReference(std::uint64_t key, InternalHRTF*& slot) {
  return updateShared(this, internalHRTFs_, retiredHRTFs_, key, slot);
}

bool GeometricAudioContext::updateSharedDataReference(std::uint64_t key, InternalDTF*& slot) {
  return updateShared(this, internalDTFs_, retiredDTFs_, key, slot);
}

void GeometricAudioContext::releaseInternalHRTF(InternalHRTF* record) {
  releaseShared(internalHRTFs_, retiredHRTFs_, record);
}

void GeometricAudioContext::releaseInternalDTF(InternalDTF* record) {
  releaseShared(internalDTFs_, retiredDTFs_, record);
}

void GeometricAudioContext::deleteInternalHRTFAsync(InternalHRTF* record) {
  if (record) runOnUpdatePool(record->deleter);
}

void GeometricAudioContext::deleteAsync(InternalDTF* record) {
  if (record) runOnUpdatePool(record->deleter);
}

void GeometricAudioContext::releaseUnderUpdateLock(InternalHRTF* record) {
  geometryLock_.lock();
  MutexUnlockGuard unlock(geometryLock_);
  releaseInternalHRTF(record);
}

void GeometricAudioContext::releaseUnderUpdateLock(InternalDTF* record) {
  geometryLock_.lock();
  MutexUnlockGuard unlock(geometryLock_);
  releaseInternalDTF(record);
}

void GeometricAudioContext::updateSharedReferences(const kyxAudioScene_& scene) {
  constexpr std::int32_t kBinaural = 3;
  constexpr std::uint32_t kListenerDirectivity = 0x20, kSourceDirectivity = 0x80;
  geometryLock_.lock();
  MutexUnlockGuard unlock(geometryLock_);
  // A scene whose update stage is in flight may still read records through the
  // snapshot it was given; every other scene rebuilds its snapshots from live
  // objects before anything reads them.
  bool reading = false;
  scenes_.forEachLive([&](kyxAudioScene_& each) { reading = reading || each.update.inFlight.load(); });
  if (!reading) {
    freeRetired(retiredHRTFs_);
    freeRetired(retiredDTFs_);
  }
  for (kyxAudioListener_* listener : scene.listeners) {
    if (!listener || listener->context != this || !(listener->flags & 1u)) continue;
    const HRTF* hrtf = listener->layout.type() != kBinaural ? nullptr : listener->hrtf ? listener->hrtf : &internalHRTF_;
    updateSharedHRTFReference(keyOf(hrtf), listener->sharedHRTF);
    const bool directive = (listener->flags & kListenerDirectivity) != 0;
    updateSharedDataReference(keyOf(directive ? listener->directivityTransfer : nullptr), listener->sharedDTF);
  }
  for (kyxAudioSource2_* source : scene.sources) {
    if (!source || source->context != this || !(source->flags.load() & 1u)) continue;
    const bool directive = (source->flags.load() & kSourceDirectivity) != 0;
    updateSharedDataReference(keyOf(directive ? source->directivityTransfer : nullptr), source->sharedDTF);
  }
}

void GeometricAudioContext::clearSharedRecords() {
  freeAll(internalHRTFs_, retiredHRTFs_);
  freeAll(internalDTFs_, retiredDTFs_);
}

template <>
void InternalHRTFAsyncDeleter::run() {
  if (context) context->releaseUnderUpdateLock(record);
}

template <>
void InternalDTFAsyncDeleter::run() {
  if (context) context->releaseUnderUpdateLock(record);
}

}  // namespace kyxa
