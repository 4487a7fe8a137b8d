// A body context's lip sync fed any audio through the exports: 16-bit and float
// samples, mono and stereo, of any length, with every float bit pattern (NaN,
// infinities, denormals), read as visemes between blocks, with the lip-sync
// signals among them. The layout of an input is in lipsync_audio_layout.h.
//
// Making a context's lip sync builds its networks and tables, about a tenth of a
// second here, so the context made for one choice of options serves every input
// that picks the same: their audio reads as one stream. A finding that does not
// fail on its own is replayed with the inputs run before it.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "kyx_body.h"
#include "lipsync_audio_layout.h"

namespace {

// Reads per input, each of the frames staged last, and frames per staging: a
// bound on the audio one input processes.
constexpr int kMaxReads = 4;
constexpr std::uint64_t kMaxStagedFrames = 512;

std::uint64_t bytesPerFrame(std::int32_t format) { return format == 0 ? 2 : format == 3 ? 8 : 4; }

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : at_(data), end_(data + size) {}
  bool empty() const { return at_ == end_; }
  std::size_t left() const { return static_cast<std::size_t>(end_ - at_); }
  std::uint8_t byte() { return empty() ? 0 : *at_++; }
  const std::uint8_t* take(std::size_t count) {
    const std::uint8_t* taken = at_;
    at_ += count;
    return taken;
  }

 private:
  const std::uint8_t* at_;
  const std::uint8_t* end_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  Input input(data, size);
  const std::size_t pick = input.byte() % (3 * kLipSyncRates.size());
  const std::size_t bufferSize = input.byte() % kLipSyncBufferSizes.size();
  static std::array<kyxBodyHandle, 3 * kLipSyncRates.size() * kLipSyncBufferSizes.size()> contexts{};
  kyxBodyHandle& handle = contexts[pick * kLipSyncBufferSizes.size() + bufferSize];
  if (handle == 0) {
    kyxBodyOptions options;
    kyxBody_InitBodyOptions(&options);
    options.lipSyncType = static_cast<std::int32_t>(1 + pick % 3);
    options.sampleRate = kLipSyncRates[pick / 3];
    options.bufferSize = kLipSyncBufferSizes[bufferSize];
    options.configPath = nullptr;
    if (kyxBody_CreateContext(&handle, &options) != 0) std::abort();  // the host's own options are sound
  }

  // The staged samples sit in an array of their own, so that a read past them is seen.
  std::vector<std::uint8_t> samples;
  int reads = 0;
  while (!input.empty() && reads < kMaxReads) {
    const std::uint8_t step = input.byte();
    if (step % 4 == kSignal) {
      const std::int32_t signal = kLipSyncSignals[step / 4 % kLipSyncSignals.size()];
      const auto first = static_cast<std::int8_t>(input.byte());
      const auto second = static_cast<std::int8_t>(input.byte());
      kyxBody_SendSignal(handle, signal, first, second);
      continue;
    }
    if (step % 4 != kRead) {
      const std::int32_t format = step / 4 % 4;
      std::uint64_t frames = input.byte();
      frames |= static_cast<std::uint64_t>(input.byte()) << 8;
      frames = std::min({frames, kMaxStagedFrames, input.left() / bytesPerFrame(format)});
      const std::size_t bytes = static_cast<std::size_t>(frames * bytesPerFrame(format));
      const std::uint8_t* from = input.take(bytes);
      samples.assign(from, from + bytes);
      kyxBody_FeedAudio(handle, format, samples.data(), frames);
    }
    if (step % 4 != kStage) {
      ++reads;
      std::array<float, 16> visemes;
      std::uint64_t count = visemes.size();
      float laughter = 0.0f;
      kyxBody_GetVisemes(handle, visemes.data(), &count, &laughter);
    }
  }
  return 0;
}
