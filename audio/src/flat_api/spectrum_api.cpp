// The flat wrappers of the spectrum analyzer.
#include <new>

#include "direct_renderer/spectrum_analyzer.h"
#include "flat_api/flat_context.h"

using KyxHQ::invalidParameter;

// The analyzer is held by value, so creating or deleting the handle also creates or destroys the
// analyzer, and callers only need an opaque pointer.
struct kyxAudioSpectrumAnalyzer {
  KyxHQ::SpectrumAnalyzer analyzer;
};

extern "C" {

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_CreateSpectrumAnalyzer(int32_t channels, int32_t fftSize, int32_t overlap,
                                                               kyxAudioSpectrumAnalyzer** analyzer) {
  constexpr const char* kName = "kyxAudio_CreateSpectrumAnalyzer";
  // The difference between fftSize and overlap must be at least 1: for a size of 1024 an overlap
  // of 1023 passes and 1024 is refused. The output pointer is tested here too, before anything is
  // allocated.
  if (channels <= 0 || fftSize <= 0 || overlap < 0 || overlap >= fftSize || !analyzer) return invalidParameter(kName);
  // With nothrow a failed allocation of the handle comes back as null and becomes a return code,
  // instead of an exception leaving a C function.
  auto* created = new (std::nothrow) kyxAudioSpectrumAnalyzer;
  if (!created) return KyxHQ::kFlatOutOfMemory;
  // The second step of creation reports a refused size through its bool. By the size rule below,
  // 96 fits (its quarter, 24, is 2*2*2*3), while 224 does not (its quarter, 56, contains 7).
  if (!created->analyzer.construct(channels, fftSize, overlap)) {
    // A size the transform cannot run (a multiple of 32 whose quarter factors into 2, 3 and 5).
    delete created;
    // The caller's pointer is written only on success, so it keeps its old value after this or an
    // earlier refusal.
    return invalidParameter(kName);
  }
  *analyzer = created;
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_DestroySpectrumAnalyzer(kyxAudioSpectrumAnalyzer* analyzer) {
  // A null handle is answered as an error, although delete itself would accept it.
  if (!analyzer) return invalidParameter("kyxAudio_DestroySpectrumAnalyzer");
  delete analyzer;
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_ResetSpectrumAnalyzer(kyxAudioSpectrumAnalyzer* analyzer) {
  if (!analyzer) return invalidParameter("kyxAudio_ResetSpectrumAnalyzer");
  analyzer->analyzer.reset();
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SpectrumAnalyzerProcessBufferInterleaved(kyxAudioSpectrumAnalyzer* analyzer,
                                                                                 const float* input, int32_t frames,
                                                                                 int32_t channels) {
  if (!analyzer || !input || frames <= 0 || channels <= 0)
    return invalidParameter("kyxAudio_SpectrumAnalyzerProcessBufferInterleaved");
  // Both counts are positive by now, so an empty block is an error to the caller and never reaches
  // the analyzer.
  analyzer->analyzer.push(input, frames, channels);
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SpectrumAnalyzerGetSpectrumInterleaved(kyxAudioSpectrumAnalyzer* analyzer,
                                                                               float* magnitudes) {
  if (!analyzer || !magnitudes) return invalidParameter("kyxAudio_SpectrumAnalyzerGetSpectrumInterleaved");
  // No length is passed, so the caller must supply an array with room for everything the analyzer
  // writes.
  analyzer->analyzer.readMagnitudes(magnitudes);
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SpectrumAnalyzerGetSpectrumAmbisonic(kyxAudioSpectrumAnalyzer* analyzer,
                                                                             const float* coefficients,
                                                                             float* magnitudes) {
  if (!analyzer || !coefficients || !magnitudes) return invalidParameter("kyxAudio_SpectrumAnalyzerGetSpectrumAmbisonic");
  analyzer->analyzer.readDirectional(coefficients, magnitudes);
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SpectrumAnalyzerCalculateAmbisonicCoefficients(
    kyxAudioSpectrumAnalyzer* analyzer, float x, float y, float z, int32_t order, float* coefficients) {
  if (!analyzer || !coefficients || order < 0)
    return invalidParameter("kyxAudio_SpectrumAnalyzerCalculateAmbisonicCoefficients");
  // This is a static function that uses no analyzer state. The handle is only checked for null,
  // and an order of 0 is accepted.
  KyxHQ::SpectrumAnalyzer::directionCoefficients(x, y, z, order, coefficients);
  return 0;
}

}  // extern "C"
