#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace KYXBodyTracking {

struct ThreePointInput;

struct ModalityDetectorSettings {
  uint32_t window = 0;
  float heightThreshold = 0.0f;
  int32_t kind = 0;  // 0 height heuristic, 1 learned detector
};

// Kind 0 is the height heuristic; kind 1, the learned detector, is not part of
// this library and throws.
ModalityDetectorSettings makeModalityDetectorSettings(int32_t kind);
// The learned kind when available, else the height heuristic.
ModalityDetectorSettings bestModalityDetectorSettings();

// Tells sitting (0) from standing (1) by the headset's height; 2 until the first sample.
class ModalityDetector {
 public:
  // Head, left and right: position x, y, z and orientation x, y, z, w.
  using Sample = std::array<float, 21>;

  explicit ModalityDetector(const ModalityDetectorSettings& settings);
  bool update(const ThreePointInput& input);
  void resetBuffer();
  int32_t modality() const { return modality_; }

 private:
  ModalityDetectorSettings settings_;
  std::vector<Sample> ring_;
  uint32_t count_ = 0;
  uint32_t head_ = 0;
  int32_t modality_ = 2;
};

}  // namespace KYXBodyTracking
