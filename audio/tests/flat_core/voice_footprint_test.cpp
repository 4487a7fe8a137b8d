// What a voice slot of an initialised flat context holds on the heap: the voices of a
// crowded room walk through the cache every block, so a slot carries no copy of what
// the context can share (transform set-ups, per-call scratch). Measured as the heap's
// growth between contexts of two sizes (glibc's own count; a sanitizer's allocator
// keeps another). A slot does hold its internal source's input block, sized at
// initialisation so that turning reflections on allocates nothing on the audio thread.
#include <gtest/gtest.h>
#include <malloc.h>

#include "QuenbyXRAudio.h"
#include "platform/sanitizers.h"

namespace {

std::size_t heapInUse() { return mallinfo2().uordblks; }

// The heap a context of `voices` initialised voices holds (it stays alive in *out).
std::size_t contextBytes(int voices, kyxAudioFlatContext** out) {
  const std::size_t before = heapInUse();
  const kyxAudioFlatConfiguration configuration{20, voices, 48000, 256, 0};
  EXPECT_EQ(kyxAudio_CreateContext(out, &configuration), 0);
  return heapInUse() - before;
}

constexpr double kMaximum = 14500;

TEST(VoiceFootprint, AVoiceSlotHoldsNoSharedState) {
  if (KYX_ADDRESS_SANITIZER || KYX_THREAD_SANITIZER) GTEST_SKIP() << "the sanitizer's allocator keeps its own count";
  kyxAudioFlatContext *small = nullptr, *large = nullptr;
  const std::size_t smallBytes = contextBytes(64, &small), largeBytes = contextBytes(320, &large);
  const double perVoice = double(largeBytes - smallBytes) / 256.0;
  RecordProperty("bytes_per_voice", int(perVoice));
  EXPECT_LT(perVoice, kMaximum) << perVoice << " bytes a voice";
  kyxAudio_DestroyContext(large);
  kyxAudio_DestroyContext(small);
}

}  // namespace
