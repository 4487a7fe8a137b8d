/*
 * Finds the resonant modes of a box-shaped room as heard at a listener's position and feeds the
 * loudest to a resonance bank. refreshRoomModes drives the work: it opens the bank's update, then
 * computeRoomModes fills the candidate list and selectRoomModes moves the loudest to its front and
 * passes them on. The caller owns the list, which is emptied before it is refilled.
 */
#include "rendering/room_modes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kyxa {

bool computeRoomModes(const RoomBox& room, const float listener[3], float unitsPerMetre,
                      const RoomModeSettings& settings, math::RecordArray<RoomModeCandidate>& candidates) {
  candidates.clear();
  // The negated tests also catch NaN. Nothing to compute is a success with an empty list; false is
  // kept for a list that cannot grow.
  if (!(settings.level > 0.0f) || !(settings.damping > 0.0f)) return true;
  const float grid = unitsPerMetre * settings.gridSize;
  float corner[3], size[3];
  for (int a = 0; a < 3; ++a) {
    const auto snap = [&](float v) { return grid > 0.0f ? std::trunc(v / grid + 0.5f) * grid : v; };
    corner[a] = snap(room.minimum[a]);
    size[a] = std::max(std::fabs(snap(room.maximum[a]) - corner[a]), grid);
    if (!(size[a] > 0.0f)) return true;
  }
  const float c = 343.0f * unitsPerMetre;
  const float surface = 2.0f * (size[0] * size[1] + size[1] * size[2] + size[0] * size[2]);
  const float timePerVolume =
      24.0f * std::numbers::ln10_v<float> / (c * surface * -std::log(std::max(room.reflectance, 0.0001f)));
  const float schroeder = 2000.0f * std::sqrt(timePerVolume);
  // A reflectance of 1 or more makes schroeder NaN. NaN compares false, so std::min returns its
  // first argument, the configured limit; the argument order matters.
  const float upper = std::min(settings.upperFrequency, schroeder);
  const float lower = settings.lowerFrequency;
  int highest[3];
  // Rounds to the nearest index, which may overshoot: 5 m at one unit per metre and 200 Hz give
  // 5.83, so 6, whose 205.8 Hz the frequency test below drops.
  for (int a = 0; a < 3; ++a) highest[a] = int(std::min(2.0f * upper * size[a] / c, settings.maximumIndex) + 0.5f);
  const float k = std::clamp(1.0f - room.coupling * room.coupling, 0.1f, 1.0f);
  const float level = settings.level * k, damping = settings.damping * k;
  float relative[3];
  for (int a = 0; a < 3; ++a) relative[a] = (listener[a] - corner[a]) / size[a];
  constexpr float kPi = std::numbers::pi_v<float>;
  for (int nx = 0; nx <= highest[0]; ++nx) {
    for (int ny = 0; ny <= highest[1]; ++ny) {
      for (int nz = 0; nz <= highest[2]; ++nz) {
        const float fx = float(nx) / size[0], fy = float(ny) / size[1], fz = float(nz) / size[2];
        const float frequency = 0.5f * c * std::sqrt(fx * fx + fy * fy + fz * fz);
        if (frequency < lower || frequency > upper) continue;
        const float shape = std::cos(kPi * float(nx) * relative[0]) * std::cos(kPi * float(ny) * relative[1]) *
                            std::cos(kPi * float(nz) * relative[2]);
        // Falls from 1 at the lower limit to 0 at the upper on a logarithmic scale: between 20 and
        // 200 Hz, 63.2 Hz gives about 0.71. It scales decibels, so levels near the upper limit
        // approach 0 dB.
        const float taper = std::sqrt((std::log(upper) - std::log(frequency)) / (std::log(upper) - std::log(lower)));
        const float modeLevel = (20.0f * std::log10(std::fabs(shape)) + level) * taper;
        if (!std::isfinite(modeLevel)) continue;
        if (!candidates.push({frequency, modeLevel, damping})) return false;
      }
    }
  }
  return true;
}

bool selectRoomModes(math::RecordArray<RoomModeCandidate>& candidates, std::uint64_t limit, RoomModeBank& bank) {
  const auto count = std::uint32_t(std::min<std::uint64_t>(limit, candidates.size()));
  // The comparison needs levels free of NaN, which the isfinite test in computeRoomModes ensures.
  std::partial_sort(candidates.begin(), candidates.begin() + count, candidates.end(),
                    [](const RoomModeCandidate& a, const RoomModeCandidate& b) { return a.level > b.level; });
  for (std::uint32_t i = 0; i < count; ++i) {
    const RoomModeCandidate& mode = candidates[i];
    if (!bank.setResonance(mode.frequency, mode.level, mode.damping)) return false;
  }
  return true;
}

bool refreshRoomModes(const RoomBox& room, const float position[3], float unitsPerMetre,
                      const RoomModeSettings& settings, bool enabled,
                      math::RecordArray<RoomModeCandidate>& candidates, RoomModeBank& bank) {
  // Comes before the early return, so that a disabled or outside listener's old modes still fade
  // out.
  bank.beginUpdate();
  bool inside = true;
  for (int a = 0; a < 3; ++a) inside = inside && position[a] >= room.minimum[a] && position[a] <= room.maximum[a];
  if (!enabled || !inside) {
    candidates.clear();
    return true;
  }
  return computeRoomModes(room, position, unitsPerMetre, settings, candidates) &&
         selectRoomModes(candidates, settings.maximumModes, bank);
}

}  // namespace kyxa
