#include "platform/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace {

TEST(SecureRandom, FillsWholeBuffersWithFreshBytes) {
  std::array<std::byte, 64> first{}, second{};
  ASSERT_TRUE(platform::fillSecureRandom(first));
  ASSERT_TRUE(platform::fillSecureRandom(second));
  EXPECT_NE(first, second);
  EXPECT_TRUE(std::ranges::any_of(first, [](std::byte b) { return b != std::byte{0}; }));
  EXPECT_TRUE(platform::fillSecureRandom({}));
}

TEST(SecureRandom, FillsLargeRequests) {
  // getrandom hands out at most 32 MiB per call; the rest must be fetched too.
  std::vector<std::byte> large(40u << 20);
  ASSERT_TRUE(platform::fillSecureRandom(large));
  auto tail = std::span(large).last(4096);
  EXPECT_TRUE(std::ranges::any_of(tail, [](std::byte b) { return b != std::byte{0}; }));
}

}  // namespace
