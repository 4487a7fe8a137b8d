#include "parlon/frontend/spectral_ops.h"

#include <cmath>
#include <numbers>

namespace lumora::parlon::frontend {

void power(const Complex* bins, double* out, std::uint64_t count) {
  for (std::uint64_t i = 0; i < count; ++i) out[i] = std::norm(bins[i]);
}

void magnitude(const Complex* bins, double* out, std::uint64_t count) {
  for (std::uint64_t i = 0; i < count; ++i) out[i] = std::hypot(bins[i].real(), bins[i].imag());
}

void phase(const Complex* bins, double* out, std::uint64_t count) {
  for (std::uint64_t i = 0; i < count; ++i) out[i] = std::atan2(bins[i].imag(), bins[i].real());
}

void safeLog(double* values, std::uint64_t count, double offsetDb) {
  const double a = std::pow(10.0, offsetDb / 20.0);
  constexpr double e = std::numbers::e;
  for (std::uint64_t i = 0; i < count; ++i) {
    const double v = a * values[i];
    values[i] = v > e ? std::log(v) : v / e;
  }
}

namespace {

template <typename T>
void lifterValues(T* values, double low, double high, std::uint64_t count, T* removed) {
  if (count == 0) return;
  const auto take = [&](std::uint64_t i, bool keep) {
    if (removed != nullptr) removed[i] = keep ? T() : values[i];
    if (!keep) values[i] = T();
  };
  take(0, low <= 0.0);
  for (std::uint64_t i = 1; i <= count / 2; ++i) {
    const double q = static_cast<double>(i);
    const bool keep = low <= q && q <= high;
    take(i, keep);
    if (count - i != i) take(count - i, keep);
  }
}

}  // namespace

void lifter(double* values, double low, double high, std::uint64_t count, double* removed) {
  lifterValues(values, low, high, count, removed);
}

void lifter(Complex* values, double low, double high, std::uint64_t count, Complex* removed) {
  lifterValues(values, low, high, count, removed);
}

void mirror(double* values, std::uint64_t count) {
  for (std::uint64_t i = count / 2 + 1; i < count; ++i) values[i] = values[count - i];
}

void normaliseMean(double* values, std::uint64_t count, double target) {
  double sum = 0.0;
  for (std::uint64_t i = 0; i < count; ++i) sum += values[i];
  if (sum == 0.0) return;
  const double scale = target * static_cast<double>(count) / sum;
  for (std::uint64_t i = 0; i < count; ++i) values[i] *= scale;
}

int ceilLog2(std::uint64_t n) {
  int k = 0;
  while ((std::uint64_t{1} << k) < n) ++k;
  return k;
}

double binOfFrequency(int order, double sampleRate, double hz) {
  const double size = static_cast<double>(std::uint64_t{1} << order);
  const double bin = hz * size / sampleRate;
  if (bin < 0.0) return 0.0;
  return bin > size / 2.0 ? size / 2.0 : bin;
}

double hzToMel(double hz) { return 1127.0 * std::log(1.0 + hz / 700.0); }
double melToHz(double mel) { return 700.0 * (std::exp(mel / 1127.0) - 1.0); }
double toDb(double x) { return 20.0 * std::log10(x); }

}  // namespace lumora::parlon::frontend
