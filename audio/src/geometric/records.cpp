/*
 * Converts placements to and from column-major matrices and sets the starting values of sources
 * and listeners, which share PointRecord's constructor and its empty layout.
 */
#include "geometric/records.h"

#include <cmath>

namespace kyxa {

void Transform::read(float matrix[16]) const {
  for (int column = 0; column < 4; ++column) {
    for (int row = 0; row < 3; ++row) matrix[4 * column + row] = columns[column][row];
    matrix[4 * column + 3] = column == 3 ? 1.0f : 0.0f;
  }
}

// The position comes from elements 12 to 14. The fourth float of each column is not written, so it
// keeps its initial 0.
void Transform::write(const float matrix[16]) {
  for (int column = 0; column < 4; ++column)
    for (int row = 0; row < 3; ++row) columns[column][row] = matrix[4 * column + row];
}

namespace {

// A layout of the type with no channels until a configuration sets it.
void emptyLayout(ChannelLayout& layout, std::int32_t type) {
  layout.initialize(type, 0);
  layout.directions().clear();
}

// The absolute threshold of hearing in dB (Terhardt) at 32 points over 20 Hz .. 20 kHz.
void fillHearingThreshold(FrequencyResponse& curve) {
  const float low = std::log(20.0f);
  const float high = std::log(20000.0f);
  for (int i = 0; i < 32; ++i) {
    // Each point sits in the middle of one of 32 equal steps in log frequency, so the curve runs
    // from about 22.3 Hz to 17.95 kHz and neither 20 Hz nor 20 kHz is itself a point.
    const float f = std::exp(low + (high - low) * (float(i) + 0.5f) * 0.03125f);
    const float k = f / 1000.0f;
    curve.setPoint(f, 3.64f * std::pow(k, -0.8f) - 6.5f * std::exp(-0.6f * (k - 3.3f) * (k - 3.3f)) +
                          0.001f * k * k * k * k);
  }
}

}  // namespace
}  // namespace kyxa

kyxa::PointRecord::PointRecord(kyxa::GeometricAudioContext* owner, float pointRadius, std::int32_t layoutType)
    : radius(pointRadius), context(owner) {
  kyxa::emptyLayout(layout, layoutType);
}

kyxAudioSource2_::kyxAudioSource2_(kyxa::GeometricAudioContext* owner) : PointRecord(owner, 0.0f, 1) {}

kyxAudioListener_::kyxAudioListener_(kyxa::GeometricAudioContext* owner) : PointRecord(owner, 0.1f, 3) {
  kyxa::fillHearingThreshold(hearingThreshold);
}
