#pragma once

#include <cstdint>

#include "../tests/support/initialize_info.h"
#include "kyxAvatar2/kyxAvatar2_System.h"

namespace bench_support {

// Starts the runtime for one benchmark, quiet and with the given task workers, and shuts
// it down after.
class RunningSystem {
 public:
  explicit RunningSystem(std::uint32_t normalWorkers = 0) {
    kyxAvatar2InitializeInfo info = test_support::initializeInfo(6, {0, 0, -1}, "bench");
    info.normalWorkerCount = normalWorkers;
    started_ = kyxAvatar2_Initialize(&info) == kyxAvatar2Result_Success;
  }
  ~RunningSystem() { kyxAvatar2_Shutdown(); }
  RunningSystem(const RunningSystem&) = delete;
  RunningSystem& operator=(const RunningSystem&) = delete;
  bool started() const { return started_; }

 private:
  bool started_;
};

}  // namespace bench_support
