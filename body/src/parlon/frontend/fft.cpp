/*
 * Implements an in-place radix-2 transform and the cepstral, envelope and cosine transforms on top
 * of it. Each transform first copies its input in bit-reversed order, then calls butterflies,
 * whose sign argument picks the exponent: +1 for forward and -1 for inverse. init must run before
 * any transform, and setWindow after init, which discards the window. The non-const transforms
 * share the work buffers, so one object cannot run two of them at the same time.
 */
#include "parlon/frontend/fft.h"

#include <cmath>
#include <numbers>

namespace lumora::parlon::frontend {

namespace {

// Centres a window of length x within n points: n = 512 and x = 400 give c = 56, so points 56 to
// 455 are inside. The cosine windows are periodic, as theta would reach a full turn only at the
// point after the last one.
double windowValue(WindowKind kind, double x, std::uint64_t n, std::uint64_t i) {
  const double c = std::trunc((static_cast<double>(n) - x) / 2.0);
  const double l = static_cast<double>(i) - c;
  const double theta = 2.0 * std::numbers::pi * l / x;
  const bool inside = static_cast<double>(i) >= c && static_cast<double>(i) <= std::trunc(c + x - 1.0);
  switch (kind) {
    case WindowKind::Rectangle: return inside ? 1.0 : 0.0;
    case WindowKind::Hann: return inside ? 0.5 - 0.5 * std::cos(theta) : 0.0;
    case WindowKind::Hamming: return inside ? 0.54 - 0.46 * std::cos(theta) : 0.0;
    case WindowKind::Blackman:
      return inside ? 0.42 - 0.5 * std::cos(theta) + 0.08 * std::cos(2.0 * theta) : 0.0;
    case WindowKind::Bartlett: return inside ? 1.0 - std::abs(2.0 * l - x) / x : 0.0;
    // Ignores the inside test: the curve covers all n points, centred on n / 2 with a standard
    // deviation of x / 4.
    case WindowKind::Gaussian: {
      const double u = (static_cast<double>(i) - static_cast<double>(n / 2)) / (x / 4.0);
      return std::exp(-0.5 * u * u);
    }
    case WindowKind::PowerComplementaryHann: {
      if (!inside) return 0.0;
      const double h = 0.5 - 0.5 * std::cos(theta);
      // Half a window length further on, h becomes 1 - h, so two copies overlapped by half add up
      // to 1.
      return h * h / (h * h + (1.0 - h) * (1.0 - h));
    }
    default: return 1.0;
  }
}

}  // namespace

void Fft::init(int order) {
  order_ = order;
  size_ = std::uint64_t{1} << order;
  invSize_ = 1.0 / static_cast<double>(size_);
  bitReverse_.assign(size_, 0);
  for (std::uint64_t n = 0; n < size_; ++n) {
    std::uint64_t r = 0;
    // Mirrors the lowest order bits of n. For order 3, index 1 (001) maps to 4 (100) and 3 (011)
    // to 6 (110).
    for (int b = 0; b < order; ++b) r |= ((n >> b) & 1u) << (order - 1 - b);
    bitReverse_[n] = static_cast<int>(r);
  }
  window_.clear();  // a new size needs a new window
  permutedWindow_.clear();
  realWork_.assign(size_, 0.0);
  complexWork_.assign(size_, Complex());
  complexWork2_.assign(size_, Complex());
}

void Fft::setWindow(WindowKind kind, double length, bool normalise) {
  if (kind == WindowKind::None) {
    window_.clear();
    permutedWindow_.clear();
    return;
  }
  const double x = length > 0.0 ? length : static_cast<double>(size_);
  window_.resize(size_);
  double sum = 0.0;
  for (std::uint64_t i = 0; i < size_; ++i) sum += window_[i] = windowValue(kind, x, size_, i);
  // Scales the weights to an average of 1, so their sum equals size_. A window summing to 0 is
  // left unscaled.
  if (normalise && sum != 0.0) {
    const double scale = static_cast<double>(size_) / sum;
    for (double& w : window_) w *= scale;
  }
  permutedWindow_.resize(size_);
  // Bit reversal is its own inverse, so entry i here is the weight for sample bitReverse_[i], the
  // very one forward loads into slot i.
  for (std::uint64_t i = 0; i < size_; ++i) permutedWindow_[bitReverse_[i]] = window_[i];
}

// Expects bit-reversed input and leaves the result in natural order, unscaled. Each stage merges
// pairs of transforms of length half into one of twice that length; for 8 points half is 1, 2,
// then 4. Looping over j outside m lets all blocks of a stage share one twiddle factor w, which
// advances by repeated multiplication.
void Fft::butterflies(Complex* x, double sign) const {
  for (int s = 0; s < order_; ++s) {
    const std::uint64_t half = std::uint64_t{1} << s;
    const double d = std::numbers::pi / static_cast<double>(half);
    const Complex step(std::cos(d), sign * std::sin(d));
    Complex w(1.0, 0.0);
    for (std::uint64_t j = 0; j < half; ++j) {
      for (std::uint64_t m = j; m < size_; m += 2 * half) {
        const Complex t = x[m + half] * w;
        x[m + half] = x[m] - t;
        x[m] += t;
      }
      w *= step;
    }
  }
}

// Uses no work buffer and writes only to output. Asking for a window when none is set gives the
// plain transform.
void Fft::forward(const float* input, Complex* output, bool applyWindow) const {
  const bool windowed = applyWindow && !permutedWindow_.empty();
  for (std::uint64_t i = 0; i < size_; ++i) {
    const double v = input[bitReverse_[i]];
    output[i] = Complex(windowed ? v * permutedWindow_[i] : v, 0.0);
  }
  butterflies(output, 1.0);
}

void Fft::inverseReal(const double* input, double* output, bool applyWindow) {
  for (std::uint64_t i = 0; i < size_; ++i) complexWork_[i] = Complex(input[bitReverse_[i]], 0.0);
  butterflies(complexWork_.data(), -1.0);
  // The window applies to the result, which is in natural order, hence window_ and not
  // permutedWindow_.
  const bool windowed = applyWindow && !window_.empty();
  for (std::uint64_t i = 0; i < size_; ++i) {
    output[i] = complexWork_[i].real() * invSize_ * (windowed ? window_[i] : 1.0);
  }
}

void Fft::inverseComplex(const Complex* input, double* output, bool applyWindow) {
  for (std::uint64_t i = 0; i < size_; ++i) complexWork_[i] = input[bitReverse_[i]];
  butterflies(complexWork_.data(), -1.0);
  const bool windowed = applyWindow && !window_.empty();
  for (std::uint64_t i = 0; i < size_; ++i) {
    output[i] = complexWork_[i].real() * invSize_ * (windowed ? window_[i] : 1.0);
  }
}

void Fft::logMagnitudeCepstrum(const Complex* input, double* output) {
  // Half the log of the squared magnitude equals ln |X| without a square root. Bins must be
  // non-zero, since a single infinite logarithm would spread through the butterflies.
  for (std::uint64_t i = 0; i < size_; ++i) realWork_[i] = 0.5 * std::log(std::norm(input[i]));
  for (std::uint64_t i = 0; i < size_; ++i) complexWork_[i] = Complex(realWork_[bitReverse_[i]], 0.0);
  butterflies(complexWork_.data(), -1.0);
  for (std::uint64_t i = 0; i < size_; ++i) output[i] = complexWork_[i].real() * invSize_;
}

// Leaves out the 1/N that logMagnitudeCepstrum already applied, so for a symmetric magnitude
// spectrum it turns that cepstrum back into |X|. Real input gives equal real parts at i and size_
// - i, which is why half the bins suffice.
void Fft::envelope(const double* input, double* output) {
  for (std::uint64_t i = 0; i < size_; ++i) complexWork_[i] = Complex(input[bitReverse_[i]], 0.0);
  butterflies(complexWork_.data(), 1.0);
  output[0] = std::exp(complexWork_[0].real());
  for (std::uint64_t i = 1; i <= size_ / 2 && i < size_; ++i) {
    output[i] = output[size_ - i] = std::exp(complexWork_[i].real());
  }
}

void Fft::complexCepstrum(const Complex* input, Complex* output) {
  double offset = 0.0;
  double previous = 0.0;
  for (std::uint64_t i = 0; i < size_; ++i) {
    const double re = input[i].real();
    const double im = input[i].imag();
    const double phase = re == 0.0 ? 0.0 : std::atan2(im, re);
    // Keeps the phase within pi of the previous bin by adding whole turns. After 3.0, a raw phase
    // of -3.0 differs by -6.0, so offset grows by 2 pi and the bin gets about 3.28. The offset
    // carries over to later bins.
    if (phase + offset - previous > std::numbers::pi) offset -= 2.0 * std::numbers::pi;
    if (phase + offset - previous < -std::numbers::pi) offset += 2.0 * std::numbers::pi;
    previous = phase + offset;
    complexWork2_[i] = Complex(0.5 * std::log(re * re + im * im), previous);
  }
  // Unwrapping has to walk the bins in natural order, so the permutation is a separate step
  // through complexWork2_.
  for (std::uint64_t i = 0; i < size_; ++i) output[i] = complexWork2_[bitReverse_[i]];
  butterflies(output, -1.0);
  for (std::uint64_t i = 0; i < size_; ++i) output[i] *= invSize_;
}

void Fft::dct(const double* input, double* output) {
  const std::uint64_t m = size_ / 2;
  // Mirrors the m inputs into an even sequence, a b c d d c b a for m = 4, whose transform holds
  // only cosine terms once the half-sample shift is removed by the rotation below.
  for (std::uint64_t i = 0; i < m; ++i) realWork_[i] = realWork_[size_ - 1 - i] = input[i];
  for (std::uint64_t i = 0; i < size_; ++i) complexWork_[i] = Complex(realWork_[bitReverse_[i]], 0.0);
  butterflies(complexWork_.data(), -1.0);
  const double root = std::sqrt(static_cast<double>(size_));
  for (std::uint64_t k = 0; k < m; ++k) {
    const double angle = -std::numbers::pi * static_cast<double>(k) / static_cast<double>(size_);
    output[k] = root * (complexWork_[k] * invSize_ * Complex(std::cos(angle), std::sin(angle))).real();
  }
  // The first coefficient needs the smaller orthonormal factor: four ones give 2, 0, 0, 0. The
  // guard covers a size of 1, where there are no outputs.
  if (m > 0) output[0] /= std::sqrt(2.0);
}

}  // namespace lumora::parlon::frontend
