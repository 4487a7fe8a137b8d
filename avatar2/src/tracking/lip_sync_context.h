#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "tracking/tracking_records.h"

namespace tracking {

// The runtime's side of one host lip-sync record: the 15 viseme weights and the
// laughter amount of the latest record the host accepted to fill.
class LipSyncContext {
 public:
  using VisemeNames = std::array<std::string, 15>;

  // names: the input service's viseme names; they outlive the context.
  LipSyncContext(const kyxAvatar2LipSyncContext& record, const VisemeNames& names);

  void update();
  void getVisemes(float (&out)[15]) const;
  // The 16 (name, weight) pairs handed to entities; empty before the first accepted record.
  const std::vector<std::string_view>& names() const { return names_; }
  const std::vector<float>& weights() const { return weights_; }

 private:
  kyxAvatar2LipSyncContext record_;
  kyxAvatar2Visemes visemes_;
  const VisemeNames& visemeNames_;
  std::vector<float> weights_;
  std::vector<std::string_view> names_;
};

}  // namespace tracking
