#pragma once
// Last element of the classic chain: folds the network's class costs into the 15
// visemes, keeps the strongest and smooths them over time.

#include <array>
#include <cstdint>
#include <map>

#include "parlon/frontend/handler.h"

namespace lumora::parlon::visemes {

inline constexpr int kVisemeCount = 15;
inline constexpr int kClassCount = 47;

// Viseme index of each network class.
extern const std::array<int, kClassCount> kClassToViseme;

class VisemeDecoder final : public frontend::FloatHandler {
 public:
  VisemeDecoder(double sampleRate, double halfLifeSeconds);

  // Visemes whose smoothed weight is above zero, ascending index.
  const std::map<int, double>& active() const { return active_; }

 protected:
  void doProcess(frontend::ContextLink<frontend::FloatFrame>* next, std::uint64_t position,
                 const frontend::FloatFrame& frame) override;

 private:
  double sampleRate_;
  double halfLifeSeconds_;
  std::uint64_t lastPosition_ = 0;
  std::array<double, kVisemeCount> smoothed_{};
  std::map<int, double> active_;
};

}  // namespace lumora::parlon::visemes
