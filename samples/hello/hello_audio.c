/* The audio library's flat API: one spatialised block.
 *
 * Creates a context with one voice at 48 kHz and 256 frames a block, places the voice
 * two metres to the listener's right (the listener stands at the origin facing -z) and
 * renders a few blocks of a 1 kHz tone, as an audio thread does: each voice
 * spatialised, then the shared reverb mixed in. Prints the last block's level in each
 * ear; the right one is the louder. */
#include <math.h>
#include <stdio.h>

#include "QuenbyXRAudio.h"

enum { kRate = 48000, kBlock = 256, kBlocks = 8 };

static double level_db(const float* samples) {
  double energy = 0.0;
  for (int i = 0; i < kBlock; ++i) energy += (double)samples[i] * samples[i];
  return 10.0 * log10(energy / kBlock + 1e-20);
}

int main(void) {
  const kyxAudioFlatConfiguration configuration = {sizeof configuration, 1, kRate, kBlock, 0};
  kyxAudioFlatContext* context = NULL;
  if (kyxAudio_CreateContext(&context, &configuration) != 0) return 1;
  int failed = kyxAudio_SetAudioSourcePos(context, 0, 2.0f, 0.0f, 0.0f) != 0;

  float tone[kBlock], left[kBlock], right[kBlock];
  for (int block = 0; block < kBlocks && !failed; ++block) {
    for (int i = 0; i < kBlock; ++i) {
      const float seconds = (float)(block * kBlock + i) / kRate;
      tone[i] = 0.5f * sinf(2.0f * 3.14159265f * 1000.0f * seconds);
    }
    uint32_t voice_status = 0, reverb_status = 0;
    failed = kyxAudio_SpatializeMonoSourceLR(context, 0, &voice_status, left, right, tone) != 0 ||
             kyxAudio_MixInSharedReverbLR(context, &reverb_status, left, right) != 0;
  }
  for (int i = 0; i < kBlock && !failed; ++i) failed = !isfinite(left[i]) || !isfinite(right[i]);

  const double left_db = level_db(left), right_db = level_db(right);
  if (!failed) printf("block of %d frames: left ear %.1f dB, right ear %.1f dB\n", kBlock, left_db, right_db);
  const int heard = !failed && right_db > left_db && right_db > -60.0;
  printf(heard ? "PASS: the voice on the right is louder in the right ear\n"
               : "FAIL: no block, or the voice on the right is not louder in the right ear\n");
  kyxAudio_DestroyContext(context);
  return heard ? 0 : 1;
}
