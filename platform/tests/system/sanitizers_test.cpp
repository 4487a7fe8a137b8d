#include "platform/sanitizers.h"

#include <gtest/gtest.h>

// Each sanitizer's runtime, present in the process exactly when this file is built with it.
extern "C" [[gnu::weak]] void __asan_init();
extern "C" [[gnu::weak]] void __tsan_init();

namespace {

TEST(Sanitizers, TheMacrosNameTheRuntimesThisBuildRunsWith) {
  EXPECT_EQ(KYX_ADDRESS_SANITIZER == 1, &__asan_init != nullptr);
  EXPECT_EQ(KYX_THREAD_SANITIZER == 1, &__tsan_init != nullptr);
}

}  // namespace
