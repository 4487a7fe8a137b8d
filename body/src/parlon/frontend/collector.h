#pragma once
// Queues the finished frames of a chain, each with its position, and passes them on.

#include <cstdint>
#include <deque>
#include <vector>

#include "parlon/frontend/handler.h"

namespace lumora::parlon::frontend {

template <typename T>
struct ManagedFrame {
  std::uint64_t position = 0;
  std::vector<T> values;
};

class Collector final : public FloatHandler, public std::deque<ManagedFrame<float>> {
 protected:
  void doProcess(ContextLink<FloatFrame>* next, std::uint64_t position, const FloatFrame& frame) override {
    push_back({position, std::vector<float>(frame.data, frame.data + frame.size)});
    if (next != nullptr) next->process(position, frame);
  }
  void doReset() override { std::deque<ManagedFrame<float>>().swap(*this); }
};

}  // namespace lumora::parlon::frontend
