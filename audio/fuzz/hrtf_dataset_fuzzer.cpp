// Data sets a host registers through kyxAudio_RegisterHRTFDataSet, then selects and
// renders: registration only stores the record, the arrays are read by the voices'
// lookups, interpolations, resampling and spherical-harmonic path.
//
// The input is laid out as a legacy data-set block: the 120 header bytes become the
// record, then each array follows one skipped word (ring sizes, responses, delays,
// curves, extra, elevations). As a host would, the harness sizes every array from the
// record's own counts and fills it from the input's bytes where they reach, zeros
// beyond; `extra`, which the library never reads, is passed as null (the record allows
// it) and its bytes skipped. Sets of more than kMaxDirections directions are not tried
// (the arrays would take a gigabyte; the reader's own bound is 1048576). The reserved header bytes, which
// the library does not read, choose the rendering: engine rate, interpolation mode and
// weight scheme, and each voice's direction, distance, radius and near-field distance.
//
// Creating a context costs far more than a render, so one context per engine rate
// serves many inputs: it keeps every registered set's arrays alive, as the host must,
// and is made afresh when its set slots or its storage run out. A single input still
// runs on a new context.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "QuenbyXRAudio.h"

namespace {

constexpr std::int64_t kMaxDirections = 1024;
constexpr int kBlock = 256;
constexpr int kVoices = 2;
constexpr int kBlocks = 3;

// The input read on from a position; what lies past its end reads as zeros.
struct Bytes {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 120;
  // Fills `count` words of an array after its skipped word.
  template <class T>
  void array(T* out, std::int64_t count) {
    at += 4;
    const std::size_t bytes = 4 * std::size_t(count);
    const std::size_t read = at < size ? std::min(bytes, size - at) : 0;
    if (read) std::memcpy(out, data + at, read);
    std::memset(reinterpret_cast<std::uint8_t*>(out) + read, 0, bytes - read);
    at += bytes;
  }
  // Passes over an array of `count` words after its skipped word.
  void skip(std::int64_t count) { at = std::size_t(std::min<std::int64_t>(std::int64_t(at) + 4 + 4 * count, 1 << 30)); }
};

constexpr std::int32_t kRates[4] = {48000, 44100, 32000, 16000};
constexpr std::int64_t kSetsPerContext = 63;  // the built-in set takes the first of 64 slots
// Room for the arrays of the sets one context borrows (a set takes at most 359 ring
// sizes and 2048 delays, 262144 response taps, 51200 curve values, 359 elevations).
constexpr std::int64_t kWords = 1 << 17;
constexpr std::int64_t kValues = 1 << 23;

// A context of one engine rate and the arrays of the sets registered with it, in
// storage taken once: nothing is allocated or freed per input, so the leak check
// has nothing to look at between the contexts' renewals.
struct Host {
  kyxAudioFlatContext* context = nullptr;
  std::unique_ptr<std::int32_t[]> words{new std::int32_t[kWords]};
  std::unique_ptr<float[]> values{new float[kValues]};
  std::int64_t wordsUsed = 0, valuesUsed = 0, sets = 0;

  // The context, made afresh when it has no set slot or storage left for a set.
  kyxAudioFlatContext* ready(std::int32_t rate, std::int64_t wordCount, std::int64_t valueCount) {
    if (context && sets < kSetsPerContext && wordsUsed + wordCount <= kWords && valuesUsed + valueCount <= kValues)
      return context;
    if (context) kyxAudio_DestroyContext(context);
    context = nullptr;
    wordsUsed = valuesUsed = sets = 0;
    const kyxAudioFlatConfiguration configuration{20, kVoices, rate, kBlock, 0};
    if (kyxAudio_CreateContext(&context, &configuration) != 0) context = nullptr;
    return context;
  }
  ~Host() {
    if (context) kyxAudio_DestroyContext(context);
  }
};

Host hosts[4];

// Voice v's rendering controls from the reserved bytes.
void placeVoice(kyxAudioFlatContext* context, int v, const std::uint8_t* controls) {
  const std::uint8_t* c = controls + 4 * v;
  const float azimuth = float(c[0]) * 0.02463994f;               // 0 .. 2 pi
  const float elevation = (float(c[1]) - 127.5f) * 0.012319971f;  // -pi/2 .. pi/2
  const float distance = 0.05f + 0.04f * float(c[2]);             // 0.05 .. 10.25 m
  const float x = distance * std::sin(azimuth) * std::cos(elevation);
  const float y = distance * std::sin(elevation);
  const float z = -distance * std::cos(azimuth) * std::cos(elevation);
  kyxAudio_SetAudioSourcePos(context, v, x, y, z);
  kyxAudio_SetAudioSourceRadius(context, v, (c[3] & 1) ? 0.02f * float(c[3] >> 1) : 0.0f);
  kyxAudio_SetNearFieldDistance(context, v, (c[3] & 2) ? 1.5f : 0.0f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 120) return 0;
  kyxAudioHRTFDataSet record{};
  std::memcpy(&record, data, 120);
  if (record.sampleRate < 16000 || record.sampleRate > 48000 || record.shOrder < 0 || record.shOrder > 9 ||
      record.ringCount < 1 || record.ringCount > 359)
    return 0;  // refused before any array is read (the harness needs the counts to size them)
  const std::int64_t taps = std::int64_t(std::floor(float(record.sampleRate) * 0.0026666666f));
  const std::int64_t curve = std::int64_t(std::floor(float(record.sampleRate) * 0.0053333333f));
  const std::int64_t coefficients = std::int64_t(record.shOrder + 1) * (record.shOrder + 1);
  Bytes in{data, size};
  std::int32_t rings[359];
  in.array(rings, record.ringCount);
  std::int64_t directions = 0;
  for (std::int32_t r = 0; r < record.ringCount; ++r) directions += std::max(rings[r], 0);
  if (directions > kMaxDirections) return 0;
  const std::int64_t wordCount = record.ringCount + 2 * directions;
  const std::int64_t valueCount = 2 * directions * taps + 2 * coefficients * curve + record.ringCount;
  const std::uint8_t* controls = data + 60;  // reserved1
  Host& host = hosts[controls[0] & 3];
  kyxAudioFlatContext* context = host.ready(kRates[controls[0] & 3], wordCount, valueCount);
  if (!context) return 0;
  std::int32_t* words = host.words.get() + host.wordsUsed;
  float* values = host.values.get() + host.valuesUsed;
  std::copy(rings, rings + record.ringCount, words);
  record.ringSizes = words;
  record.responses = values;
  in.array(values, 2 * directions * taps);
  record.delays = words + record.ringCount;
  in.array(words + record.ringCount, 2 * directions);
  record.shData = values + 2 * directions * taps;
  in.array(values + 2 * directions * taps, 2 * coefficients * curve);
  in.skip(2 * coefficients * std::max(record.extraLength, 0));  // extra, which the library never reads
  record.extra = nullptr;
  record.ringElevations = values + 2 * directions * taps + 2 * coefficients * curve;
  in.array(values + 2 * directions * taps + 2 * coefficients * curve, record.ringCount);

  std::int32_t index = -1, count = 0;
  if (kyxAudio_RegisterHRTFDataSet(context, &record, &index) != 0) return 0;
  host.wordsUsed += wordCount;  // borrowed by the context from now on
  host.valuesUsed += valueCount;
  ++host.sets;
  if (kyxAudio_SetHRTFDataSetIndex(context, index) != 0) return 0;
  kyxAudio_GetHRTFDataSetIRCount(context, index, &count);
  kyxAudio_SetHRTFInterpolationMode(context, controls[1] % 6, controls[2] & 1);
  float input[kBlock], left[kBlock], right[kBlock];
  for (int i = 0; i < kBlock; ++i) input[i] = std::sin(0.05f * float(i));
  input[0] = 1;
  for (int b = 0; b < kBlocks; ++b) {
    for (int v = 0; v < kVoices; ++v) {
      placeVoice(context, v, controls + 4 + 4 * b);
      std::uint32_t status = 0;
      kyxAudio_SpatializeMonoSourceLR(context, v, &status, left, right, input);
    }
    std::uint32_t status = 0;
    kyxAudio_MixInSharedReverbLR(context, &status, left, right);
  }
  return 0;
}
