// Scene results: they belong to no context; readers see the half the scene update
// is not writing.

#include "geometric/scene_result.h"
#include "object_api/api_support.h"

namespace kyxa {

using namespace api;

namespace {

// The readable pair of the read half, or none.
const ScenePairResult* readablePair(kyxAudioSceneResult_* result, std::uint64_t index) {
  // The half is chosen once, so both bounds and the returned pointer refer to the same one.
  const SceneResultHalf& half = result->readHalf();
  // An index has to pass both limits: with 5 stored pairs of which 3 are readable, index 3 gives
  // null.
  if (index >= half.readablePairs || index >= half.pairs.size()) return nullptr;
  return &half.pairs[index];
}

}  // namespace

// The caller's pointer is written only on success, so it keeps its old value when memory is short.
// The record made here is given back through kyxAudio_DestroySceneResult.
std::int32_t kyxAudio_CreateSceneResult(kyxAudioSceneResult_** result) {
  if (!result) return kInvalid;
  kyxAudioSceneResult_* made = makeRecord<kyxAudioSceneResult_>();
  if (!made) return kNoMemory;
  *result = made;
  return kOk;
}

// Null is reported as an error here, not passed over as a free would do.
std::int32_t kyxAudio_DestroySceneResult(kyxAudioSceneResult_* result) {
  if (!result) return kInvalid;
  freeRecord(result);
  return kOk;
}

// The getters below do not call lock() themselves; a caller that needs several of them under one
// lock takes it here and leaves it with kyxAudio_SceneResultUnlock.
std::int32_t kyxAudio_SceneResultLock(kyxAudioSceneResult_* result) {
  if (!result) return kInvalid;
  result->lock();
  return kOk;
}

std::int32_t kyxAudio_SceneResultUnlock(kyxAudioSceneResult_* result) {
  if (!result) return kInvalid;
  result->unlock();
  return kOk;
}

// Answers with the flags last requested, which are kept on the result itself and not in either
// half.
std::int32_t kyxAudio_SceneResultGetFlags(kyxAudioSceneResult_* result, kyxAudioSceneResultFlags* flags) {
  if (!result || !flags) return kInvalid;
  *flags = result->request.load();
  return kOk;
}

std::int32_t kyxAudio_SceneResultSetFlags(kyxAudioSceneResult_* result, kyxAudioSceneResultFlags flags) {
  if (!result) return kInvalid;
  store(result->request, flags);
  return kOk;
}

// Any nonzero enable counts as true, so 1 and -1 do the same.
std::int32_t kyxAudio_SceneResultSetFlag(kyxAudioSceneResult_* result, kyxAudioSceneResultFlags bits,
                                         std::int32_t enable) {
  if (!result) return kInvalid;
  change(result->request, bits, enable != 0);
  return kOk;
}

// Linear search that gives the first match. It covers the whole pair list without the
// readablePairs limit, so an index found here can still be refused by the getters that go through
// readablePair. When nothing matches, the index is left unwritten.
std::int32_t kyxAudio_SceneResultGetPairID(kyxAudioSceneResult_* result, kyxAudioListener_* listener,
                                           kyxAudioSource2_* source, std::uint64_t* index) {
  if (!result || !listener || !source || !index) return kInvalid;
  const std::vector<ScenePairResult>& pairs = result->readHalf().pairs;
  for (std::uint64_t i = 0; i < pairs.size(); ++i) {
    if (pairs[i].listener == listener && pairs[i].source == source) {
      *index = i;
      return kOk;
    }
  }
  return kInvalid;
}

std::int32_t kyxAudio_SceneResultGetPairIntensityIRBand(kyxAudioSceneResult_* result, std::uint64_t pairIndex,
                                                        std::uint64_t bandIndex, float* response,
                                                        std::uint64_t capacity) {
  if (!result || !response) return kInvalid;
  const ScenePairResult* pair = readablePair(result, pairIndex);
  // A missing pair ends the test before its response is touched; a false from getBandResponse
  // gives the same kInvalid, so the caller cannot tell the two apart.
  return pair && pair->response.getBandResponse(bandIndex, capacity, response) ? kOk : kInvalid;
}

// Each output may be null, so a caller can ask for the frame count alone. On failure none of them
// is written.
std::int32_t kyxAudio_SceneResultGetPairIntensityIRFormat(kyxAudioSceneResult_* result, std::uint64_t pairIndex,
                                                          float* sampleRate, std::uint64_t* frameCount,
                                                          std::uint64_t* bandCount) {
  if (!result) return kInvalid;
  const ScenePairResult* pair = readablePair(result, pairIndex);
  if (!pair) return kInvalid;
  if (sampleRate) *sampleRate = pair->response.sampleRate;
  if (frameCount) *frameCount = pair->response.envelopeLength;
  if (bandCount) *bandCount = pair->response.bandCount;
  return kOk;
}

std::int32_t kyxAudio_SceneResultGetPropertyf(kyxAudioSceneResult_* result, kyxAudioSceneResultProperty property,
                                              float* value) {
  if (!result || !value) return kInvalid;
  // A false from the half's property lookup becomes kInvalid.
  return result->readHalf().property(property, *value) ? kOk : kInvalid;
}

}  // namespace kyxa
