#pragma once

#include <complex>
#include <cstdint>

namespace kyxa::fft {
struct Setup;
}

namespace KyxHQ {

// The minimum-phase response of n magnitudes (a full spectrum, symmetric about
// n / 2) by the real-cepstrum method, with the complex n-point set-up: its first
// `count` (at most n) samples go to out. scratch holds n complex values, work 2n floats.
void minimumPhaseResponse(const kyxa::fft::Setup* setup, std::int32_t n, const float* magnitude,
                          std::complex<float>* scratch, float* work, float* out, std::int32_t count);

}  // namespace KyxHQ
