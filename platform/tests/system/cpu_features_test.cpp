#include "platform/cpu_features.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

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

// The emulated test runs name their processor model in KYX_EMULATED_CPU: the probe must
// answer that model's sets, so that every kernel takes the narrower path it is there for.
TEST(CpuFeatures, AnswerTheEmulatedModel) {
  const char* const emulated = std::getenv("KYX_EMULATED_CPU");
  if (emulated == nullptr) GTEST_SKIP() << "not on an emulated processor";
  struct Model {
    std::string_view name;
    bool avx;  // with AVX2, FMA and F16C
  };
  const Model models[] = {{"Nehalem", false}, {"Haswell", true}};
  const auto model =
      std::find_if(std::begin(models), std::end(models), [&](const Model& m) { return m.name == emulated; });
  ASSERT_NE(model, std::end(models)) << "unknown model " << emulated;
  const auto& features = platform::cpuFeatures();
  EXPECT_TRUE(features.sse42);
  EXPECT_EQ(features.avx, model->avx);
  EXPECT_EQ(features.avx2, model->avx);
  EXPECT_EQ(features.fma, model->avx);
  EXPECT_EQ(features.f16c, model->avx);
  EXPECT_FALSE(features.avx512f);
  EXPECT_FALSE(features.prefetchWrite);
  // What the clones' resolvers ask for.
  __builtin_cpu_init();
  EXPECT_EQ(__builtin_cpu_supports("x86-64-v3") != 0, model->avx);
  EXPECT_EQ(__builtin_cpu_supports("avx2") != 0, model->avx);
}

}  // namespace
