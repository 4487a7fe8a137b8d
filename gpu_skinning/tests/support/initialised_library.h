#pragma once

#include <gtest/gtest.h>

#include "kyx_gpu_skinning.h"

namespace gpu_skinning_test {

// The library started for each test and stopped after it.
class InitialisedLibrary : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(kyxGpuSkinning_Initialize(), 0u); }
  void TearDown() override { kyxGpuSkinning_Shutdown(); }
};

}  // namespace gpu_skinning_test
