#pragma once
// Pitch, pitch pulses and band periodicity: analyses every frame, resynthesises
// the signal around its fundamental and emits all its frames when flushed.

#include <cstdint>
#include <vector>

#include "parlon/frontend/fft.h"
#include "parlon/frontend/handler.h"

namespace lumora::parlon::frontend {

// A signal built by overlap-add, indexed by absolute sample position.
struct AccuBuffer {
  std::vector<double> data;
  std::uint64_t offset = 0;  // absolute index of data[0]
  std::uint64_t end = 0;     // index in data up to which the signal is final

  void overlapAdd(std::uint64_t index, const double* values, std::uint64_t count, double weight,
                  std::uint64_t advance);
  void clear();
};

enum class PeriodicityMeasure : int { F0 = 0, Impulse = 1, Periodicity = 2 };

class PeriodicityHandler final : public FloatHandler {
 public:
  struct Pulse {
    std::uint64_t position = 0;
    double peak = 0.0;
    double periodicity = 0.0;
    double f0 = 200.0;
  };

  PeriodicityHandler(double sampleRate, double windowSeconds, double shiftSeconds, PeriodicityMeasure measure,
                     std::uint64_t coefficients, double minFrequency, double maxFrequency, double scale);

  double currentF0() const { return currentF0_; }
  const std::vector<Pulse>& pulses() const { return pulses_; }

 protected:
  void doProcess(ContextLink<FloatFrame>* next, std::uint64_t position, const FloatFrame& frame) override;
  void doFlush(ContextLink<FloatFrame>* next) override;
  void doReset() override;

 private:
  struct Estimate {
    double f0;
    double periodicity;
  };
  double magnitudeAt(double bin) const;
  Estimate estimatePitch() const;
  void pickPulses(double periodicity);
  void analyseBands();
  void postProcess();
  void emit(ContextLink<FloatFrame>* next);
  double bandCorrelation(std::size_t band, std::int64_t around, std::int64_t other, std::int64_t length) const;

  double sampleRate_;
  double windowSamples_;
  std::uint64_t shift_;
  PeriodicityMeasure measure_;
  std::uint64_t coefficients_;
  double minF0_ = 50.0;
  double maxF0_ = 400.0;
  double defaultF0_ = 200.0;
  double scale_;
  double minFrequency_;
  double maxFrequency_;
  Fft analysis_;
  Fft synthesis_;
  Pulse pending_;
  double currentF0_;
  std::vector<Pulse> pulses_;
  std::vector<std::uint64_t> framePositions_;
  std::vector<AccuBuffer> bands_;
  AccuBuffer signal_;
  std::vector<float> input_;
  std::vector<Complex> spectrum_;
  std::vector<double> magnitude_;
  std::vector<double> synthesised_;
  std::vector<Complex> removed_;
  std::vector<float> output_;
};

}  // namespace lumora::parlon::frontend
