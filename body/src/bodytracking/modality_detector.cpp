/*
 * Classifies the user's posture from the head height held in a ring of recent three-point samples.
 * The settings choose the window length and the rule, and the constructor sizes the ring from
 * them. Each update flattens the poses into one sample, stores it and decides again.
 */
#include "bodytracking/modality_detector.h"

#include "bodytracking/log_channels.h"
#include "bodytracking/tracking_records.h"

#include <stdexcept>

namespace KYXBodyTracking {

ModalityDetectorSettings makeModalityDetectorSettings(int32_t kind) {
  if (kind == 0) return {1, 135.0f, 0};
  if (kind == 1) throw std::runtime_error("You have to Enable USE_TORCH in preprocessor flags");
  // An unknown kind gets an empty window, which makes update report 2 without touching the ring.
  return {0, 0.0f, 0};
}

ModalityDetectorSettings bestModalityDetectorSettings() {
  try {
    return makeModalityDetectorSettings(1);
  } catch (const std::runtime_error&) {
    return makeModalityDetectorSettings(0);
  }
}

ModalityDetector::ModalityDetector(const ModalityDetectorSettings& settings) : settings_(settings) {
  XRLOG_LOG(modalityChannel, 3, "Using {} Modality Detection @ {}", settings_.kind, settings_.heightThreshold);
  resetBuffer();
}

// The last modality survives a reset and stands until the next update.
void ModalityDetector::resetBuffer() {
  ring_.assign(settings_.window, Sample{});
  count_ = 0;
  head_ = 0;
}

bool ModalityDetector::update(const ThreePointInput& input) {
  Sample sample;
  size_t k = 0;
  for (const TrackedPose& pose : {input.head, input.leftHand, input.rightHand}) {
    for (float v : pose.position) sample[k++] = v;
    for (float v : pose.orientation) sample[k++] = v;
  }
  if (settings_.window == 0) {
    modality_ = 2;
    return true;
  }
  // Once full, the oldest slot is reused: with a window of 3, the fourth sample moves head_ to 1
  // and lands in slot 0.
  if (count_ == settings_.window)
    head_ = (head_ + 1) % settings_.window;
  else
    ++count_;
  ring_[(count_ + head_ - 1) % settings_.window] = sample;
  if (settings_.kind == 0 && count_ > 0)
    modality_ = ring_[head_][1] > settings_.heightThreshold ? 1 : 0;
  else
    modality_ = 2;
  return true;
}

}  // namespace KYXBodyTracking
