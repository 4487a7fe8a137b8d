#include "parlon/frontend/spectrum_handler.h"

#include <algorithm>
#include <cmath>

#include "parlon/frontend/spectral_ops.h"

namespace lumora::parlon::frontend {

namespace {
// Unit-range samples scaled to the 16-bit range, as a power: 2 x 20 log10(32767).
const double kLevelOffsetDb = 2.0 * 20.0 * std::log10(32767.0);
}  // namespace

SpectrumHandler::SpectrumHandler(double sampleRate, double windowSeconds, std::uint64_t coefficients,
                                 SpectrumOutput output, double lowHz, double highHz)
    : sampleRate_(sampleRate),
      windowSamples_(windowSeconds * sampleRate),
      coefficients_(coefficients),
      output_(output),
      levelOffsetDb_(kLevelOffsetDb) {
  analysis_.init(ceilLog2(static_cast<std::uint64_t>(std::ceil(windowSamples_))));
  analysis_.setWindow(WindowKind::Hann, windowSamples_, false);
  const std::uint64_t n = analysis_.size();
  const int bins = static_cast<int>(analysis_.bins());
  const int filters = static_cast<int>(coefficients);
  switch (output) {
    case SpectrumOutput::LMel:
    case SpectrumOutput::MHull:
      filterBank_.build(bins, filters, lowHz, highHz, sampleRate, FrequencyScale::Mel, true);
      break;
    case SpectrumOutput::Mfcc:
      second_.init(ceilLog2(2 * coefficients) + 1);
      filterBank_.build(bins, static_cast<int>(second_.size() / 2), lowHz, highHz, sampleRate, FrequencyScale::Mel,
                        true);
      break;
    case SpectrumOutput::RCeps:
    case SpectrumOutput::PCeps:
    case SpectrumOutput::ComplexCepstrum:
      second_.init(analysis_.order());
      filterBank_.build(bins, bins, lowHz, highHz, sampleRate, FrequencyScale::Linear, true);
      break;
    default:
      filterBank_.build(bins, filters, lowHz, highHz, sampleRate, FrequencyScale::Linear, true);
      break;
  }
  const std::uint64_t work = std::max<std::uint64_t>({n, second_.size(), coefficients});
  input_.assign(n, 0.0f);
  spectrum_.assign(n, Complex());
  real_.assign(work, 0.0);
  real2_.assign(work, 0.0);
  bankOut_.assign(std::max<std::uint64_t>(work, static_cast<std::uint64_t>(filterBank_.numFilters())), 0.0);
  complex2_.assign(n, Complex());
  outputFrame_.assign(coefficients, 0.0f);
}

void SpectrumHandler::filterBankLog(const double* energies) {
  filterBank_.apply(energies, bankOut_.data());
  safeLog(bankOut_.data(), static_cast<std::uint64_t>(filterBank_.numFilters()), levelOffsetDb_);
}

void SpectrumHandler::doProcess(ContextLink<FloatFrame>* next, std::uint64_t position, const FloatFrame& frame) {
  const std::uint64_t n = analysis_.size();
  const std::uint64_t bins = analysis_.bins();
  const std::uint64_t count = std::min<std::uint64_t>(frame.size, n);
  std::fill(input_.begin(), input_.end(), 0.0f);
  std::copy_n(frame.data, count, input_.begin() + static_cast<std::ptrdiff_t>((n - count) / 2));
  analysis_.forward(input_.data(), spectrum_.data(), true);

  const std::uint64_t c = coefficients_;
  const std::uint64_t filters = static_cast<std::uint64_t>(filterBank_.numFilters());
  const auto emit = [&](const double* values, std::uint64_t available) {
    for (std::uint64_t i = 0; i < c; ++i) outputFrame_[i] = i < available ? static_cast<float>(values[i]) : 0.0f;
  };
  const auto emitPairs = [&](const auto& first, const auto& second) {
    for (std::uint64_t i = 0; i < c; ++i) {
      const std::uint64_t bin = i / 2;
      outputFrame_[i] = bin < bins ? static_cast<float>(i % 2 == 0 ? first(bin) : second(bin)) : 0.0f;
    }
  };

  switch (output_) {
    case SpectrumOutput::Complex:
      emitPairs([&](std::uint64_t b) { return spectrum_[b].real(); }, [&](std::uint64_t b) { return spectrum_[b].imag(); });
      break;
    case SpectrumOutput::Magnitude:
      magnitude(spectrum_.data(), real_.data(), bins);
      emit(real_.data(), bins);
      break;
    case SpectrumOutput::Phase:
      phase(spectrum_.data(), real_.data(), bins);
      emit(real_.data(), bins);
      break;
    case SpectrumOutput::Power:
      power(spectrum_.data(), real_.data(), bins);
      emit(real_.data(), bins);
      break;
    case SpectrumOutput::MagnitudePhase:
      emitPairs([&](std::uint64_t b) { return std::abs(spectrum_[b]); }, [&](std::uint64_t b) { return std::arg(spectrum_[b]); });
      break;
    case SpectrumOutput::LPower:
    case SpectrumOutput::LMel:
      power(spectrum_.data(), real_.data(), bins);
      filterBankLog(real_.data());
      emit(bankOut_.data(), filters);
      break;
    case SpectrumOutput::Hull:
    case SpectrumOutput::MHull:
      analysis_.logMagnitudeCepstrum(spectrum_.data(), real_.data());
      lifter(real_.data(), 0.0, sampleRate_ / hullPitchHz_, n);
      analysis_.envelope(real_.data(), real2_.data());
      for (std::uint64_t i = 0; i < n; ++i) real2_[i] *= real2_[i];
      filterBankLog(real2_.data());
      emit(bankOut_.data(), filters);
      break;
    case SpectrumOutput::RCeps:
      power(spectrum_.data(), real_.data(), bins);
      filterBankLog(real_.data());
      std::copy_n(bankOut_.begin(), bins, real2_.begin());
      mirror(real2_.data(), n);
      second_.inverseReal(real2_.data(), real_.data(), false);
      emit(real_.data(), n);
      break;
    case SpectrumOutput::PCeps:
    case SpectrumOutput::Mfcc:
      power(spectrum_.data(), real_.data(), bins);
      filterBankLog(real_.data());
      second_.dct(bankOut_.data(), real2_.data());
      emit(real2_.data(), second_.size() / 2);
      break;
    case SpectrumOutput::ComplexCepstrum:
      analysis_.complexCepstrum(spectrum_.data(), complex2_.data());
      emitPairs([&](std::uint64_t b) { return complex2_[b].real(); }, [&](std::uint64_t b) { return complex2_[b].imag(); });
      break;
  }
  if (next != nullptr) next->process(position, FloatFrame{outputFrame_.data(), c});
}

}  // namespace lumora::parlon::frontend
