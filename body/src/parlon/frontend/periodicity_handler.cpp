#include "parlon/frontend/periodicity_handler.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "parlon/frontend/spectral_ops.h"

namespace lumora::parlon::frontend {

void AccuBuffer::overlapAdd(std::uint64_t index, const double* values, std::uint64_t count, double weight,
                            std::uint64_t advance) {
  if (index < offset) throw std::runtime_error("AccuBuffer::overlapAdd() - non-monotone offset!");
  const std::uint64_t at = index - offset;
  if (data.size() < at + count) data.resize(at + count, 0.0);
  for (std::uint64_t i = 0; i < count; ++i) data[at + i] += weight * values[i];
  end = index + advance - offset;
}

void AccuBuffer::clear() {
  data.clear();
  offset = end = 0;
}

PeriodicityHandler::PeriodicityHandler(double sampleRate, double windowSeconds, double shiftSeconds,
                                       PeriodicityMeasure measure, std::uint64_t coefficients, double minFrequency,
                                       double maxFrequency, double scale)
    : sampleRate_(sampleRate),
      windowSamples_(windowSeconds * sampleRate),
      shift_(static_cast<std::uint64_t>(shiftSeconds * sampleRate)),
      measure_(measure),
      coefficients_(coefficients),
      scale_(scale),
      minFrequency_(minFrequency),
      maxFrequency_(maxFrequency),
      currentF0_(defaultF0_),
      bands_(coefficients) {
  const int order = ceilLog2(static_cast<std::uint64_t>(std::ceil(windowSamples_)));
  analysis_.init(order);
  analysis_.setWindow(WindowKind::Hann, windowSamples_, false);
  synthesis_.init(order);
  synthesis_.setWindow(WindowKind::PowerComplementaryHann, windowSamples_, false);
  const std::uint64_t n = analysis_.size();
  input_.assign(n, 0.0f);
  spectrum_.assign(n, Complex());
  magnitude_.assign(n, 0.0);
  synthesised_.assign(n, 0.0);
  removed_.assign(n, Complex());
  output_.assign(coefficients, 0.0f);
}

double PeriodicityHandler::magnitudeAt(double bin) const {
  const double half = static_cast<double>(analysis_.size() / 2);
  const double x = std::clamp(bin, 0.0, half);
  const auto lo = static_cast<std::size_t>(x);
  const auto hi = std::min(lo + 1, static_cast<std::size_t>(half));
  const double t = x - static_cast<double>(lo);
  return (1.0 - t) * magnitude_[lo] + t * magnitude_[hi];
}

PeriodicityHandler::Estimate PeriodicityHandler::estimatePitch() const {
  const double n = static_cast<double>(analysis_.size());
  const double h = sampleRate_ / n;
  const double half = n / 2.0;
  const auto limit = [half](double v) { return std::clamp(v, 0.0, half); };
  const double from = limit(std::max(1.0, minF0_ / h));
  const double to = limit(std::min(static_cast<double>(analysis_.bins()) / 4.5, maxF0_ / h));
  const double logSpan = (std::log(maxF0_) - std::log(minF0_)) / 4.0;
  const auto safeLog = [](double v) { return v <= 1.0 ? 0.0 : std::log(v); };
  double best = limit(currentF0_ / h);
  double bestScore = 0.0;
  for (double u = from; u < to; u += 0.1) {
    const auto m = [&](double k) { return magnitudeAt(k * u); };
    const double score = 2.0 * m(1) * m(2) * m(3) * m(4) - m(1.5) * m(2.5) * m(3.5) * m(4.5) -
                         m(1.33333) * m(1.66667) * m(2.33333) * m(2.66667);
    const double z = (safeLog(currentF0_) - safeLog(u * h)) / logSpan;
    const double weighted = score * std::exp(-0.5 * z * z);
    if (score > 0.0 && weighted > bestScore) {
      bestScore = weighted;
      best = u;
    }
  }
  const double harmonics = magnitudeAt(best) + magnitudeAt(2 * best) + magnitudeAt(3 * best) + magnitudeAt(4 * best);
  const double between =
      magnitudeAt(1.5 * best) + magnitudeAt(2.5 * best) + magnitudeAt(3.5 * best) + magnitudeAt(4.5 * best);
  const double periodicity = harmonics > 0.0 ? std::clamp(1.0 - between / harmonics, 0.0, 1.0) : 0.0;
  return {best * h, periodicity};
}

void PeriodicityHandler::pickPulses(double periodicity) {
  const std::uint64_t n = analysis_.size();
  const std::uint64_t from = signal_.end >= shift_ ? signal_.end - shift_ : 0;
  for (std::uint64_t i = from; i < signal_.end && i < signal_.data.size(); ++i) {
    const double e = signal_.data[i] * scale_;
    if (e > pending_.peak) {
      pending_.peak = e;
      pending_.periodicity = periodicity;
      pending_.position = signal_.offset + i - std::min<std::uint64_t>(n / 2, signal_.offset + i);
    } else if (e < 0.0 && pending_.peak > 0.005) {
      if (!pulses_.empty() && pending_.position > pulses_.back().position) {
        const double f = sampleRate_ / static_cast<double>(pending_.position - pulses_.back().position);
        if (minF0_ < f && f < maxF0_) currentF0_ = (1.0 - periodicity) * currentF0_ + periodicity * f;
      }
      pulses_.push_back({pending_.position, pending_.peak, pending_.periodicity, defaultF0_});
      pending_.peak = 0.0;
    }
  }
}

void PeriodicityHandler::analyseBands() {
  const int order = analysis_.order();
  const double lowMel = hzToMel(minFrequency_);
  const double step = (hzToMel(maxFrequency_) - lowMel) / static_cast<double>(coefficients_);
  std::vector<Complex> spectrum = spectrum_;
  for (std::uint64_t b = 0; b < coefficients_; ++b) {
    const double low = binOfFrequency(order, sampleRate_, melToHz(lowMel + step * static_cast<double>(b)));
    const double high = binOfFrequency(order, sampleRate_, melToHz(lowMel + step * static_cast<double>(b + 1)));
    lifter(spectrum.data(), low, high, spectrum.size(), removed_.data());
    synthesis_.inverseComplex(spectrum.data(), synthesised_.data(), true);
    spectrum.swap(removed_);
    AccuBuffer& band = bands_[b];
    band.overlapAdd(band.offset + band.end, synthesised_.data(), synthesised_.size(), 1.0, shift_);
  }
}

void PeriodicityHandler::doProcess(ContextLink<FloatFrame>*, std::uint64_t position, const FloatFrame& frame) {
  const std::uint64_t n = analysis_.size();
  const std::uint64_t count = std::min<std::uint64_t>(frame.size, n);
  std::fill(input_.begin(), input_.end(), 0.0f);
  std::copy_n(frame.data, count, input_.begin() + static_cast<std::ptrdiff_t>((n - count) / 2));
  analysis_.forward(input_.data(), spectrum_.data(), true);
  magnitude(spectrum_.data(), magnitude_.data(), analysis_.bins());
  const Estimate estimate = estimatePitch();

  std::vector<Complex> band = spectrum_;
  const int order = analysis_.order();
  lifter(band.data(), binOfFrequency(order, sampleRate_, estimate.f0 / 1.75),
         binOfFrequency(order, sampleRate_, estimate.f0 * 1.75), n);
  synthesis_.inverseComplex(band.data(), synthesised_.data(), true);
  signal_.overlapAdd(signal_.offset + signal_.end, synthesised_.data(), n, 1.0, shift_);
  pickPulses(estimate.periodicity);

  if (measure_ == PeriodicityMeasure::Periodicity) analyseBands();
  if (measure_ != PeriodicityMeasure::Impulse) framePositions_.push_back(position);
}

void PeriodicityHandler::postProcess() {
  const double longest = sampleRate_ / minF0_;
  if (pulses_.size() > 2) {
    for (std::size_t k = 1; k + 1 < pulses_.size(); ++k) {
      const auto d1 = static_cast<std::int32_t>(pulses_[k].position - pulses_[k - 1].position);
      const auto d2 = static_cast<std::int32_t>(pulses_[k + 1].position - pulses_[k].position);
      const double lo = std::min(d1, d2), hi = std::max(d1, d2);
      if ((d1 > longest && d2 > longest) || (lo > 0 ? hi / lo : 0.0) > 1.75 || lo <= 0) pulses_[k].peak = 0.0;
      if (pulses_[k - 1].peak + pulses_[k].peak + pulses_[k + 1].peak < 0.1) pulses_[k].peak = 0.0;
    }
  }
  std::erase_if(pulses_, [](const Pulse& p) { return p.peak < 0.01; });
  const auto inRange = [this](double f) { return minF0_ < f && f < maxF0_; };
  for (std::size_t k = 0; k < pulses_.size(); ++k) {
    std::vector<double> found;
    if (k > 0 && pulses_[k].position > pulses_[k - 1].position) {
      const double f = sampleRate_ / static_cast<double>(pulses_[k].position - pulses_[k - 1].position);
      if (inRange(f)) found.push_back(f);
    }
    if (k + 1 < pulses_.size() && pulses_[k + 1].position > pulses_[k].position) {
      const double f = sampleRate_ / static_cast<double>(pulses_[k + 1].position - pulses_[k].position);
      if (inRange(f)) found.push_back(f);
    }
    pulses_[k].f0 = found.empty() ? defaultF0_ : (found.size() == 1 ? found[0] : 0.5 * (found[0] + found[1]));
  }
}

double PeriodicityHandler::bandCorrelation(std::size_t band, std::int64_t around, std::int64_t other,
                                           std::int64_t length) const {
  // A period around a pulse: length samples from its position - length / 2, in
  // band-buffer indices; periods reaching outside the buffer are clipped to it.
  const auto& data = bands_[band].data;
  const auto half = static_cast<std::int64_t>(analysis_.size() / 2);
  const std::int64_t a = around - length / 2 + half - static_cast<std::int64_t>(bands_[band].offset);
  const std::int64_t b = other - length / 2 + half - static_cast<std::int64_t>(bands_[band].offset);
  const auto size = static_cast<std::int64_t>(data.size());
  const std::int64_t start = std::max<std::int64_t>({0, -a, -b});
  const std::int64_t stop = std::min<std::int64_t>({length, size - a, size - b});
  double pq = 0.0, pp = 0.0, qq = 0.0;
  for (std::int64_t i = start; i < stop; ++i) {
    const double p = data[a + i], q = data[b + i];
    pq += p * q;
    pp += p * p;
    qq += q * q;
  }
  if (!(pp > 0.0) || !(qq > 0.0)) return 0.0;
  return std::sqrt(pq / (std::sqrt(qq) * std::sqrt(pp)));
}

void PeriodicityHandler::emit(ContextLink<FloatFrame>* next) {
  const std::size_t count = pulses_.size();
  const auto send = [&](std::uint64_t position, std::initializer_list<double> values) {
    std::size_t i = 0;
    for (double v : values) {
      if (i < coefficients_) output_[i++] = static_cast<float>(v);
    }
    for (; i < coefficients_; ++i) output_[i] = 0.0f;
    next->process(position, FloatFrame{output_.data(), coefficients_});
  };
  if (measure_ == PeriodicityMeasure::Impulse) {
    for (const Pulse& p : pulses_) send(p.position, {p.peak, std::clamp(p.periodicity, 0.0, 1.0), p.f0});
    return;
  }
  std::vector<std::vector<double>> r;
  if (measure_ == PeriodicityMeasure::Periodicity) {
    r.assign(count, std::vector<double>(coefficients_, 0.0));
    for (std::size_t k = 0; k < count; ++k) {
      for (std::size_t j = 0; j < coefficients_; ++j) {
        double sum = 0.0;
        int used = 0;
        const auto x = static_cast<std::int64_t>(pulses_[k].position);
        for (const std::size_t other : {k - 1, k + 1}) {
          if (other >= count) continue;  // also wraps for k = 0
          const std::int64_t d = std::abs(static_cast<std::int64_t>(pulses_[other].position) - x);
          if (sampleRate_ / maxF0_ < d && d < sampleRate_ / minF0_) {
            const double c = bandCorrelation(j, x, static_cast<std::int64_t>(pulses_[other].position), d);
            sum += c;
            ++used;
          }
        }
        r[k][j] = used > 0 ? sum / used : 0.0;
      }
    }
  }
  double f = count > 0 ? pulses_[0].f0 : defaultF0_;
  std::size_t i = 0;
  std::vector<double> values(coefficients_);
  for (const std::uint64_t c : framePositions_) {
    while (i < count && pulses_[i].position < c) ++i;
    const bool between = i > 0 && i < count;
    double a = 0.0, b = 0.0;
    bool voiced = false;
    if (between) {
      a = static_cast<double>(c - pulses_[i - 1].position);
      b = static_cast<double>(pulses_[i].position - c);
      voiced = !(b > sampleRate_ / pulses_[i].f0 && a > sampleRate_ / pulses_[i - 1].f0);
    }
    if (measure_ == PeriodicityMeasure::F0) {
      double periodicity = 0.0;
      if (between && a + b > 0.0) {
        f = (pulses_[i].f0 * a + pulses_[i - 1].f0 * b) / (a + b);
        periodicity = (pulses_[i].periodicity * a + pulses_[i - 1].periodicity * b) / (a + b);
      }
      const double v = voiced ? 1.0 : 0.0;
      send(c, {f, v, std::clamp(periodicity * v, 0.0, 1.0)});
      continue;
    }
    for (std::size_t j = 0; j < coefficients_; ++j) {
      double value = 0.0;
      if (between && a + b > 0.0 && voiced) value = (r[i][j] * a + r[i - 1][j] * b) / (a + b);
      values[j] = std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
      output_[j] = static_cast<float>(values[j]);
    }
    next->process(c, FloatFrame{output_.data(), coefficients_});
  }
}

void PeriodicityHandler::doFlush(ContextLink<FloatFrame>* next) {
  postProcess();
  if (next != nullptr) emit(next);
  doReset();
}

void PeriodicityHandler::doReset() {
  pulses_.clear();
  framePositions_.clear();
  signal_.clear();
  for (AccuBuffer& band : bands_) band.clear();
  currentF0_ = defaultF0_;
  pending_ = Pulse{};
}

}  // namespace lumora::parlon::frontend
