#include "platform/cpu_features.h"

#include <gtest/gtest.h>

namespace {

TEST(CpuFeatures, AgreesWithTheCompilersProbe) {
  const auto& features = platform::cpuFeatures();
  __builtin_cpu_init();
  EXPECT_EQ(features.sse, __builtin_cpu_supports("sse") != 0);
  EXPECT_EQ(features.sse2, __builtin_cpu_supports("sse2") != 0);
  EXPECT_EQ(features.sse3, __builtin_cpu_supports("sse3") != 0);
  EXPECT_EQ(features.ssse3, __builtin_cpu_supports("ssse3") != 0);
  EXPECT_EQ(features.sse41, __builtin_cpu_supports("sse4.1") != 0);
  EXPECT_EQ(features.sse42, __builtin_cpu_supports("sse4.2") != 0);
  EXPECT_EQ(features.avx, __builtin_cpu_supports("avx") != 0);
  EXPECT_EQ(features.avx2, __builtin_cpu_supports("avx2") != 0);
  EXPECT_EQ(features.fma, __builtin_cpu_supports("fma") != 0);
  EXPECT_EQ(features.avx512f, __builtin_cpu_supports("avx512f") != 0);
}

TEST(CpuFeatures, NewerSetsImplyTheirBases) {
  const auto& features = platform::cpuFeatures();
  EXPECT_TRUE(features.sse2);  // every x86-64 processor has it
  EXPECT_TRUE(!features.avx2 || features.avx);
  EXPECT_TRUE(!features.fma || features.avx);
  EXPECT_TRUE(!features.avx512f || features.avx);
  EXPECT_TRUE(!features.sse42 || features.sse41);
}

}  // namespace
