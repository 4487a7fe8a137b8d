#pragma once

#include <cstddef>

#include "dsp/frequency_response.h"

namespace kyxa {

// A propagation medium: attenuation in dB/m over frequency, speed of sound and
// density. Speed and density are never negative.
struct Medium {
  FrequencyResponse attenuation;
  float speedOfSound = 0.0f;  // m/s
  float density = 0.0f;       // kg/m³

  // Humid air at a temperature (°C), pressure (kPa) and relative humidity (%),
  // with n attenuation points spread logarithmically over [minFrequency, maxFrequency].
  // Throws std::bad_alloc when the curve cannot grow; nothing is kept then.
  static Medium makeAir(float temperature, float pressure, float humidity, float minFrequency,
                        float maxFrequency, std::size_t count);
};

// The frequency bands the engine evaluates media over: 20 Hz to 20 kHz, 31 points.
inline constexpr float kMediumMinFrequency = 20.0f;
inline constexpr float kMediumMaxFrequency = 20000.0f;
inline constexpr std::size_t kMediumPointCount = 31;

// Point i of n over [minFrequency, maxFrequency], at the centre of its share of the
// logarithmic span.
float mediumPointFrequency(float minFrequency, float maxFrequency, std::size_t count, std::size_t i);

// Each answers false, with the curve empty, when memory runs short.
bool computeAirMedium(float temperature, float pressure, float humidity, float minFrequency,
                      float maxFrequency, std::size_t count, Medium& medium);
bool computeAirAbsorption(float temperature, float pressure, float humidity, float minFrequency,
                          float maxFrequency, std::size_t count, FrequencyResponse& curve);
// Water at a temperature (°C), salinity (parts per thousand), depth (m) and pH.
bool computeWaterMedium(float temperature, float salinity, float depth, float pH, float minFrequency,
                        float maxFrequency, std::size_t count, Medium& medium);

// The equation of state of seawater and the sound speed in it, pressure in bars.
float seawaterDensity(float temperature, float salinity, float pressure);
float seawaterSoundSpeed(float temperature, float salinity, float pressure);

}  // namespace kyxa
