#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace kyxa {

class SHDataSet;

// A source's or listener's channel layout: a type (1 mono, 2 and 3 stereo, 4 quad,
// 5 5.1, 6 7.1, 7 ambisonic; others free), one direction per channel and, once
// prepared, the loudspeaker azimuths sorted for pair-wise panning.
class ChannelLayout {
 public:
  using Direction = std::array<float, 3>;
  struct Azimuth {
    std::uint64_t channel;
    float azimuth;
  };

  void initialize(std::int32_t type, std::uint64_t count);
  bool prepare();
  // Copies type, directions and azimuths (nothing when other is this layout).
  void assign(const ChannelLayout& other);
  // Type 0, no directions, no azimuths; the storage is released.
  void clear();
  // One row of decoder coefficients per channel into `matrix` (count = channels,
  // length = row width): rows of (order + 1)^2 floats raised to a multiple of 4, for
  // the order the decoder reaches (it may stop below `order`). False when the layout
  // has no decoder (not prepared) or memory is short.
  bool buildSHMatrix(std::uint64_t order, SHDataSet& matrix) const;
  // Constant-power pair-wise panning in the horizontal plane; one gain per channel.
  bool computePanningGains(const float direction[3], float* gains) const;
  // Decoder of spherical-harmonic signals up to `order` into the channels: Q rows
  // of `stride` floats. Reports the order reached (it stops once an order improves
  // the reconstruction error by less than 1 %).
  bool computeDecoderMatrix(std::uint64_t order, std::uint64_t stride, float* matrix, std::uint64_t& reached) const;

  std::int32_t type() const { return type_; }
  std::uint64_t channelCount() const { return directions_.size(); }
  std::vector<Direction>& directions() { return directions_; }
  const std::vector<Direction>& directions() const { return directions_; }
  const std::optional<std::vector<Azimuth>>& azimuths() const { return azimuths_; }

  static float azimuthOf(const float direction[3]);

 private:
  std::int32_t type_ = 0;
  std::vector<Direction> directions_;
  std::optional<std::vector<Azimuth>> azimuths_;
};

}  // namespace kyxa
