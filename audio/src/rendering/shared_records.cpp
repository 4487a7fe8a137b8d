#include <new>

#include "geometric/geometric_audio_context.h"

namespace kyxa {

// The built-in data set is linked into the library but not into every program that
// uses the engine's objects; without it the default HRTF stays empty.
bool readBuiltinHRTF(HRTF& hrtf) __attribute__((weak));

namespace {

template <class Record>
void releaseShared(SharedRecordTable<Record>& table, Record* record) {
  if (!record || record->references == 0) return;
  if (--record->references) return;
  table.erase(record->key);
  record->~Record();
  freeAligned(record);
}

template <class Record>
bool updateShared(GeometricAudioContext* context, SharedRecordTable<Record>& table, std::uint64_t key,
                  Record*& slot) {
  if (slot && slot->key == key) return true;
  releaseShared(table, slot);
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
    record->~Record();
    freeAligned(block);
    return false;
  }
  slot = record;
  return true;
}

template <class Record>
void freeAll(SharedRecordTable<Record>& table) {
  table.forEach([&](Record* record) {
    record->references = 1;
    releaseShared(table, record);
  });
}

}  // namespace

HRTF& GeometricAudioContext::defaultHRTF() {
  if (internalHRTF_.channelCount == 0 && readBuiltinHRTF) readBuiltinHRTF(internalHRTF_);
  return internalHRTF_;
}

bool GeometricAudioContext::updateSharedHRTFReference(std::uint64_t key, InternalHRTF*& slot) {
  return updateShared(this, internalHRTFs_, key, slot);
}

bool GeometricAudioContext::updateSharedDataReference(std::uint64_t key, InternalDTF*& slot) {
  return updateShared(this, internalDTFs_, key, slot);
}

void GeometricAudioContext::releaseInternalHRTF(InternalHRTF* record) { releaseShared(internalHRTFs_, record); }

void GeometricAudioContext::releaseInternalDTF(InternalDTF* record) { releaseShared(internalDTFs_, record); }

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

void GeometricAudioContext::clearSharedRecords() {
  freeAll(internalHRTFs_);
  freeAll(internalDTFs_);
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
