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
// and is made afresh when its set slots run out. A single input still runs on a new
// context.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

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
  std::vector<T> array(std::int64_t count) {
    std::vector<T> out(std::size_t(std::max<std::int64_t>(count, 1)));
    at += 4;
    const std::size_t bytes = 4 * std::size_t(count);
    if (at < size) std::memcpy(out.data(), data + at, std::min(bytes, size - at));
    at += bytes;
    return out;
  }
  // Passes over an array of `count` words after its skipped word.
  void skip(std::int64_t count) { at = std::size_t(std::min<std::int64_t>(std::int64_t(at) + 4 + 4 * count, 1 << 30)); }
};

constexpr std::int32_t kRates[4] = {48000, 44100, 32000, 16000};
constexpr std::size_t kSetsPerContext = 63;  // the built-in set takes the first of 64 slots

// The arrays of one registered set, kept for as long as the context that borrows them.
struct KeptSet {
  std::vector<std::int32_t> ringSizes, delays;
  std::vector<float> responses, curves, elevations;
};

// A context of one engine rate and the arrays of the sets registered with it.
struct Host {
  kyxAudioFlatContext* context = nullptr;
  std::vector<KeptSet> kept;

  // The context, made afresh when it has no set slot left.
  kyxAudioFlatContext* ready(std::int32_t rate) {
    if (context && kept.size() < kSetsPerContext) return context;
    if (context) kyxAudio_DestroyContext(context);
    context = nullptr;
    kept.clear();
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
  std::vector<std::int32_t> ringSizes = in.array<std::int32_t>(record.ringCount);
  std::int64_t directions = 0;
  for (const std::int32_t n : ringSizes) directions += std::max(n, 0);
  if (directions > kMaxDirections) return 0;
  std::vector<float> responses = in.array<float>(2 * directions * taps);
  std::vector<std::int32_t> delays = in.array<std::int32_t>(2 * directions);
  std::vector<float> curves = in.array<float>(2 * coefficients * curve);
  in.skip(2 * coefficients * std::max(record.extraLength, 0));  // extra, which the library never reads
  std::vector<float> elevations = in.array<float>(record.ringCount);
  record.ringSizes = ringSizes.data();
  record.responses = responses.data();
  record.delays = delays.data();
  record.shData = curves.data();
  record.extra = nullptr;
  record.ringElevations = elevations.data();

  const std::uint8_t* controls = data + 60;  // reserved1
  Host& host = hosts[controls[0] & 3];
  kyxAudioFlatContext* context = host.ready(kRates[controls[0] & 3]);
  if (!context) return 0;
  std::int32_t index = -1, count = 0;
  if (kyxAudio_RegisterHRTFDataSet(context, &record, &index) != 0) return 0;
  // Moved, the arrays stay where the record points.
  host.kept.push_back({std::move(ringSizes), std::move(delays), std::move(responses), std::move(curves),
                       std::move(elevations)});
  if (kyxAudio_SetHRTFDataSetIndex(context, index) != 0) return 0;
  kyxAudio_GetHRTFDataSetIRCount(context, index, &count);
  kyxAudio_SetHRTFInterpolationMode(context, controls[1] % 6, controls[2] & 1);
  std::vector<float> input(kBlock), left(kBlock), right(kBlock);
  for (int i = 0; i < kBlock; ++i) input[std::size_t(i)] = std::sin(0.05f * float(i));
  input[0] = 1;
  for (int b = 0; b < kBlocks; ++b) {
    for (int v = 0; v < kVoices; ++v) {
      placeVoice(context, v, controls + 4 + 4 * b);
      std::uint32_t status = 0;
      kyxAudio_SpatializeMonoSourceLR(context, v, &status, left.data(), right.data(), input.data());
    }
    std::uint32_t status = 0;
    kyxAudio_MixInSharedReverbLR(context, &status, left.data(), right.data());
  }
  return 0;
}
