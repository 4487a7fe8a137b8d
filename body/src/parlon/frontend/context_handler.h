#pragma once
// Stacks a window of neighbouring frames, or turns it into static, delta and
// delta-delta features.

#include <cstdint>
#include <vector>

#include "parlon/frontend/handler.h"
#include "parlon/frontend/sample_ring.h"

namespace lumora::parlon::frontend {

class ContextHandler final : public FloatHandler {
 public:
  ContextHandler(std::uint64_t left, std::uint64_t right, std::uint64_t shift, bool delta);

  // Output length as a multiple of the input length.
  std::uint64_t outputFactor() const { return delta_ ? 3 : width_; }

 protected:
  void doProcess(ContextLink<FloatFrame>* next, std::uint64_t position, const FloatFrame& frame) override;
  void doReset() override;

 private:
  std::uint64_t left_;
  std::uint64_t right_;
  std::uint64_t shift_;
  std::uint64_t width_;
  bool delta_;
  SampleRing ring_;
  std::vector<float> deltaOutput_;
};

}  // namespace lumora::parlon::frontend
