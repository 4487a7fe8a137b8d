#pragma once
// Turns each window into one spectral feature frame: filter-bank log energies,
// cepstra or mel-frequency cepstral coefficients.

#include <cstdint>
#include <vector>

#include "parlon/frontend/fft.h"
#include "parlon/frontend/filter_bank.h"
#include "parlon/frontend/handler.h"

namespace lumora::parlon::frontend {

enum class SpectrumOutput : int {
  Complex = 0,
  Magnitude = 1,
  Phase = 2,
  Power = 3,
  MagnitudePhase = 4,
  LPower = 5,
  Hull = 6,
  LMel = 7,
  MHull = 8,
  RCeps = 9,
  PCeps = 10,
  Mfcc = 11,
  ComplexCepstrum = 12,
};

class SpectrumHandler final : public FloatHandler {
 public:
  SpectrumHandler(double sampleRate, double windowSeconds, std::uint64_t coefficients, SpectrumOutput output,
                  double lowHz, double highHz);

  const Fft& analysis() const { return analysis_; }
  const FilterBank& filterBank() const { return filterBank_; }

 protected:
  void doProcess(ContextLink<FloatFrame>* next, std::uint64_t position, const FloatFrame& frame) override;

 private:
  void filterBankLog(const double* energies);

  double sampleRate_;
  double windowSamples_;
  std::uint64_t coefficients_;
  SpectrumOutput output_;
  double hullPitchHz_ = 400.0;
  double levelOffsetDb_;
  Fft analysis_;
  Fft second_;
  FilterBank filterBank_;
  std::vector<float> input_;
  std::vector<Complex> spectrum_;
  std::vector<double> real_;
  std::vector<double> real2_;
  std::vector<double> bankOut_;
  std::vector<Complex> complex2_;
  std::vector<float> outputFrame_;
};

}  // namespace lumora::parlon::frontend
