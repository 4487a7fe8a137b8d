// HRTF objects: they belong to no context and live from create to destroy.

#include <cstdio>

#include "dsp/hrtf/hrtf.h"
#include "geometric/atomic_file.h"
#include "geometric/serializer.h"
#include "object_api/api_support.h"

namespace kyxa {

using namespace api;

namespace {

// The public handle is the object's own address under another type. The cast has no check, so it
// holds only for handles that kyxAudio_CreateHRTF gave out.
HRTF* hrtfOf(kyxAudioHRTF_* handle) { return reinterpret_cast<HRTF*>(handle); }

using Reader = bool (HRTF::*)(const kyxAudioSerializer&);

// The two file readers differ only in the member function passed as read, which picks the parser;
// opening and error codes are shared.
std::int32_t readFile(kyxAudioHRTF_* hrtf, const char* path, Reader read) {
  if (!hrtf || !path) return kInvalid;
  const FileHandle file(std::fopen(path, "rb"));
  if (!file) return kInvalid;
  // The serializer is a temporary that lives until the read has returned, and the file is a local,
  // so both cover the whole call. A failed parse gives kFailed, a file that cannot be opened
  // kInvalid.
  return result((hrtfOf(hrtf)->*read)(fileSerializer(file.get(), false)), kFailed);
}

std::int32_t readMemory(kyxAudioHRTF_* hrtf, const void* data, std::uint64_t byteCount, Reader read) {
  if (!hrtf || !data) return kInvalid;
  // Reads the caller's bytes in place from position 0.
  MemoryStream stream{static_cast<const std::uint8_t*>(data), byteCount, 0};
  return result((hrtfOf(hrtf)->*read)(memorySerializer(stream)), kFailed);
}

}  // namespace

std::int32_t kyxAudio_CreateHRTF(kyxAudioContext_* context, kyxAudioHRTF_** hrtf) {
  // A context is required although the object is made without it: nothing from it is stored.
  if (!hrtf || !context) return kInvalid;
  HRTF* made = makeRecord<HRTF>();
  if (!made) return kNoMemory;
  *hrtf = reinterpret_cast<kyxAudioHRTF_*>(made);
  return kOk;
}

// Sources and listeners that were given this HRTF hold its pointer, so set another one or null
// there before destroying it.
std::int32_t kyxAudio_DestroyHRTF(kyxAudioHRTF_* hrtf) {
  if (!hrtf) return kInvalid;
  freeRecord(hrtfOf(hrtf));
  return kOk;
}

std::int32_t kyxAudio_HRTFGetChannelCount(kyxAudioHRTF_* hrtf, std::uint64_t* count) {
  if (!hrtf || !count) return kInvalid;
  *count = hrtfOf(hrtf)->channelCount;
  return kOk;
}

std::int32_t kyxAudio_HRTFSetInterpolationMode(kyxAudioHRTF_* hrtf, std::int32_t mode) {
  if (!hrtf) return kInvalid;
  // Any nonzero mode is stored as 1, so 5 and -1 both end up the same as 1.
  hrtfOf(hrtf)->interpolation = mode != 0 ? 1 : 0;
  return kOk;
}

std::int32_t kyxAudio_HRTFInitializeInterpolation(kyxAudioHRTF_* hrtf) {
  if (!hrtf) return kInvalid;
  hrtfOf(hrtf)->initializeInterpolation();
  return kOk;
}

std::int32_t kyxAudio_HRTFReadData(kyxAudioHRTF_* hrtf, const kyxAudioSerializer* serializer) {
  // Only read is needed here; kyxAudio_HRTFWriteData makes the matching demand for write.
  if (!hrtf || !serializer || !serializer->read) return kInvalid;
  return result(hrtfOf(hrtf)->readData(*serializer), kFailed);
}

std::int32_t kyxAudio_HRTFReadFile(kyxAudioHRTF_* hrtf, const char* path) {
  return readFile(hrtf, path, &HRTF::readData);
}

std::int32_t kyxAudio_HRTFReadMemory(kyxAudioHRTF_* hrtf, const void* data, std::uint64_t byteCount) {
  return readMemory(hrtf, data, byteCount, &HRTF::readData);
}

std::int32_t kyxAudio_HRTFReadFileDat(kyxAudioHRTF_* hrtf, const char* path) {
  return readFile(hrtf, path, &HRTF::readDat);
}

std::int32_t kyxAudio_HRTFReadMemoryDat(kyxAudioHRTF_* hrtf, const void* data, std::uint64_t byteCount) {
  return readMemory(hrtf, data, byteCount, &HRTF::readDat);
}

std::int32_t kyxAudio_HRTFWriteData(kyxAudioHRTF_* hrtf, const kyxAudioSerializer* serializer) {
  if (!hrtf || !serializer || !serializer->write) return kInvalid;
  return result(hrtfOf(hrtf)->writeData(*serializer), kFailed);
}

std::int32_t kyxAudio_HRTFWriteFile(kyxAudioHRTF_* hrtf, const char* path) {
  if (!hrtf || !path) return kInvalid;
  AtomicFile file(path, "wb");
  if (!file) return kInvalid;
  // The && commits only after a complete write, so a failed write leaves the target uncommitted.
  // Both failures give kFailed, and a target that could not be opened has already given kInvalid.
  return result(hrtfOf(hrtf)->writeData(fileSerializer(file.get(), true)) && file.commit(), kFailed);
}

}  // namespace kyxa
