#pragma once
// Radix-2 transform with its own analysis window, and the transforms built on
// it (inverse, cepstra, spectral envelope, orthonormal DCT-II).

#include <complex>
#include <cstdint>
#include <vector>

namespace lumora::parlon::frontend {

using Complex = std::complex<double>;

enum class WindowKind : int {
  None = 0,
  Rectangle = 1,
  Hann = 2,
  Hamming = 3,
  Blackman = 4,
  Bartlett = 5,
  Gaussian = 6,
  PowerComplementaryHann = 7,
};

class Fft {
 public:
  Fft() = default;
  explicit Fft(int order) { init(order); }

  // Sizes every buffer to 2^order; may be called again.
  void init(int order);

  int order() const { return order_; }
  std::uint64_t size() const { return size_; }
  std::uint64_t bins() const { return size_ / 2 + 1; }
  const std::vector<double>& window() const { return window_; }

  // Kind None removes the window. A non-positive length is taken as the size.
  void setWindow(WindowKind kind, double length, bool normalise);

  // X[k] = sum of x[n] e^(+2 pi i n k / N), optionally windowed.
  void forward(const float* input, Complex* output, bool applyWindow) const;
  // Real part of the negative-exponent transform of a real input, times 1/N.
  void inverseReal(const double* input, double* output, bool applyWindow);
  void inverseComplex(const Complex* input, double* output, bool applyWindow);
  // Inverse transform of 0.5 ln |X|^2 per bin, times 1/N.
  void logMagnitudeCepstrum(const Complex* input, double* output);
  // exp of the real part of the (unscaled) forward transform, mirrored.
  void envelope(const double* input, double* output);
  // Inverse transform of ln|X| + i unwrapped phase, times 1/N.
  void complexCepstrum(const Complex* input, Complex* output);
  // Orthonormal DCT-II of N/2 values.
  void dct(const double* input, double* output);

 private:
  void butterflies(Complex* values, double sign) const;

  int order_ = 0;
  std::uint64_t size_ = 1;
  double invSize_ = 1.0;
  std::vector<double> window_;
  std::vector<double> permutedWindow_;
  std::vector<int> bitReverse_;
  std::vector<double> realWork_;
  std::vector<Complex> complexWork_;
  std::vector<Complex> complexWork2_;
};

}  // namespace lumora::parlon::frontend
