#pragma once
// Elementwise steps of the spectral elements.

#include <cstdint>

#include "parlon/frontend/fft.h"

namespace lumora::parlon::frontend {

void power(const Complex* bins, double* out, std::uint64_t count);
void magnitude(const Complex* bins, double* out, std::uint64_t count);
void phase(const Complex* bins, double* out, std::uint64_t count);

// ln(a x) with a = 10^(offsetDb / 20), continued below e by its tangent so that it
// stays finite at 0.
void safeLog(double* values, std::uint64_t count, double offsetDb);

// Keeps index 0 when low <= 0 and the symmetric pairs i, count - i with
// low <= i <= high; everything else moves to removed (when given) and becomes 0.
void lifter(double* values, double low, double high, std::uint64_t count, double* removed = nullptr);
void lifter(Complex* values, double low, double high, std::uint64_t count, Complex* removed = nullptr);

// values[i] = values[count - i] for count / 2 < i < count.
void mirror(double* values, std::uint64_t count);
void normaliseMean(double* values, std::uint64_t count, double target);

int ceilLog2(std::uint64_t n);
double binOfFrequency(int order, double sampleRate, double hz);
double hzToMel(double hz);
double melToHz(double mel);
double toDb(double x);

}  // namespace lumora::parlon::frontend
