#pragma once

#include "web/transfer_limits.h"

namespace avatar1_test {

// Transfer limits changed for one test, restored after it. Loaders made after it read the
// changed limits.
class TransferLimitsOverride {
 public:
  template <class Change>
  explicit TransferLimitsOverride(Change change) {
    change(kyxavatar::HttpTransferLimits());
  }
  TransferLimitsOverride(const TransferLimitsOverride&) = delete;
  TransferLimitsOverride& operator=(const TransferLimitsOverride&) = delete;
  ~TransferLimitsOverride() { kyxavatar::HttpTransferLimits() = saved_; }

 private:
  kyxavatar::TransferLimits saved_ = kyxavatar::HttpTransferLimits();
};

}  // namespace avatar1_test
