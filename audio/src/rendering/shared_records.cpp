#include <new>

#include "geometric/geometric_audio_context.h"

namespace kyxa {

// The built-in data set is linked into the library but not into every program that
// uses the engine's objects; without it the default HRTF stays empty.
bool readBuiltinHRTF(HRTF& hrtf) __attribute__((weak));

namespace {

// A record whose last reference went is taken out of its table at once (a later
// reference makes a new one) but freed only from the retired chain, once no snapshot
// that a stage still reads can point at it.
template <class Record>
void releaseShared(SharedRecordTable<Record>& table, UnlistedRecords<Record>& unlisted, Record* record) {
  if (!record || record->references == 0) return;
  if (--record->references) return;
  if (record->orphaned) {
    Record** link = &unlisted.orphaned;
    while (*link != record) link = &(*link)->unlistedNext;
    *link = record->unlistedNext;
    record->orphaned = false;
  } else {
    table.erase(record->key);
  }
  record->unlistedNext = unlisted.retired;
  unlisted.retired = record;
}

// The table's record of a destroyed object whose address a newer object took leaves
// the table unchanged, for the references it still has, and the newer object gets a
// record of its own.
template <class Record>
void orphan(SharedRecordTable<Record>& table, UnlistedRecords<Record>& unlisted, Record* record) {
  table.erase(record->key);
  record->orphaned = true;
  record->unlistedNext = unlisted.orphaned;
  unlisted.orphaned = record;
}

template <class Record>
void freeRecord(Record* record) {
  record->~Record();
  freeAligned(record);
}

template <class Record>
void freeChain(Record*& chain) {
  while (Record* record = chain) {
    chain = record->unlistedNext;
    freeRecord(record);
  }
}

template <class Record>
bool updateShared(GeometricAudioContext* context, SharedRecordTable<Record>& table, UnlistedRecords<Record>& unlisted,
                  std::uint64_t key, std::uint64_t serial, Record*& slot) {
  if (slot && slot->key == key && slot->serial == serial) return true;
  releaseShared(table, unlisted, slot);
  slot = nullptr;
  if (key == 0) return true;
  if (Record* found = table.find(key)) {
    if (found->serial == serial) {
      ++found->references;
      slot = found;
      return true;
    }
    orphan(table, unlisted, found);
  }
  void* block = allocateAligned(sizeof(Record), alignof(Record));
  if (!block) return false;
  Record* record = new (block) Record();
  record->key = key;
  record->serial = serial;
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
void freeAll(SharedRecordTable<Record>& table, UnlistedRecords<Record>& unlisted) {
  table.forEach([&](Record* record) {
    record->references = 1;
    releaseShared(table, unlisted, record);
  });
  freeChain(unlisted.retired);
  freeChain(unlisted.orphaned);
}

std::uint64_t keyOf(const HRTF* object) { return std::uint64_t(reinterpret_cast<std::uintptr_t>(object)); }
std::uint64_t serialOf(const HRTF* object) { return object ? object->serial : 0; }

}  // namespace

HRTF& GeometricAudioContext::defaultHRTF() {
  if (internalHRTF_.channelCount == 0 && readBuiltinHRTF) readBuiltinHRTF(internalHRTF_);
  return internalHRTF_;
}

bool GeometricAudioContext::updateSharedHRTFReference(std::uint64_t key, InternalHRTF*& slot, std::uint64_t serial) {
  return updateShared(this, internalHRTFs_, unlistedHRTFs_, key, serial, slot);
}

bool GeometricAudioContext::updateSharedDataReference(std::uint64_t key, InternalDTF*& slot, std::uint64_t serial) {
  return updateShared(this, internalDTFs_, unlistedDTFs_, key, serial, slot);
}

void GeometricAudioContext::releaseInternalHRTF(InternalHRTF* record) {
  releaseShared(internalHRTFs_, unlistedHRTFs_, record);
}

void GeometricAudioContext::releaseInternalDTF(InternalDTF* record) {
  releaseShared(internalDTFs_, unlistedDTFs_, record);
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
    freeChain(unlistedHRTFs_.retired);
    freeChain(unlistedDTFs_.retired);
  }
  for (kyxAudioListener_* listener : scene.listeners) {
    if (!listener || listener->context != this || !(listener->flags & 1u)) continue;
    const HRTF* hrtf = listener->layout.type() != kBinaural ? nullptr : listener->hrtf ? listener->hrtf : &internalHRTF_;
    updateSharedHRTFReference(keyOf(hrtf), listener->sharedHRTF, serialOf(hrtf));
    const bool directive = (listener->flags & kListenerDirectivity) != 0;
    const HRTF* directivity = directive ? listener->directivityTransfer : nullptr;
    updateSharedDataReference(keyOf(directivity), listener->sharedDTF, serialOf(directivity));
  }
  for (kyxAudioSource2_* source : scene.sources) {
    if (!source || source->context != this || !(source->flags.load() & 1u)) continue;
    const bool directive = (source->flags.load() & kSourceDirectivity) != 0;
    const HRTF* directivity = directive ? source->directivityTransfer : nullptr;
    updateSharedDataReference(keyOf(directivity), source->sharedDTF, serialOf(directivity));
  }
}

void GeometricAudioContext::clearSharedRecords() {
  freeAll(internalHRTFs_, unlistedHRTFs_);
  freeAll(internalDTFs_, unlistedDTFs_);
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
