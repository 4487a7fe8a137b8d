#include "download_share/body_budget.h"

#include <gtest/gtest.h>

#include <array>

namespace download_share {
namespace {

using Verdict = BodyBudget::Verdict;

constexpr BodyLimits kLimits{1000, 4000};

TEST(BodyBudget, GrantsGrowWithinBothLimitsAndGiveTheirBytesBack) {
  BodyBudget budget(kLimits);
  BodyBudget::Grant first, second;
  budget.open(first, "http://a:80");
  budget.open(second, "http://a:80");
  EXPECT_EQ(budget.grow(first, 600), Verdict::Taken);
  EXPECT_EQ(budget.grow(first, 400), Verdict::Taken);  // never shrinks
  EXPECT_EQ(first.bytes(), 600u);
  EXPECT_EQ(budget.grow(second, 1001), Verdict::OverLimit);
  EXPECT_EQ(second.bytes(), 0u);
  EXPECT_EQ(budget.grow(second, 1000), Verdict::Taken);
  EXPECT_EQ(budget.held(), 1600u);
  EXPECT_EQ(budget.heldBy("http://a:80"), 1600u);
  budget.giveBack(first);
  EXPECT_EQ(budget.held(), 1000u);
  EXPECT_TRUE(first.isOpen());
  budget.close(second);
  budget.close(first);
  EXPECT_EQ(budget.held(), 0u);
  EXPECT_EQ(budget.fairShare("http://a:80"), 0u);  // no grant left
  EXPECT_EQ(budget.grow(first, 10), Verdict::OverShare);  // closed grants hold nothing
}

TEST(BodyBudget, AHostAloneMayHoldTheWholeBudgetAndIsThenRefused) {
  BodyBudget budget(kLimits);
  std::array<BodyBudget::Grant, 5> grants;
  for (auto& grant : grants) budget.open(grant, "http://a:80");
  for (int i = 0; i < 4; ++i) EXPECT_EQ(budget.grow(grants[i], 1000), Verdict::Taken);
  EXPECT_EQ(budget.grow(grants[4], 1), Verdict::OverShare);
  EXPECT_EQ(budget.held(), 4000u);
  EXPECT_EQ(grants[4].bytes(), 0u);
  for (auto& grant : grants) budget.close(grant);
}

TEST(BodyBudget, AHostBelowItsShareMakesRoomFromTheHostHoldingMost) {
  BodyBudget budget(kLimits);
  std::array<BodyBudget::Grant, 4> stalled;
  BodyBudget::Grant small, third;
  for (auto& grant : stalled) {
    budget.open(grant, "http://a:80");
    ASSERT_EQ(budget.grow(grant, 1000), Verdict::Taken);
  }
  budget.open(third, "http://b:80");
  budget.open(small, "http://c:80");
  EXPECT_EQ(budget.fairShare("http://a:80"), 1334u);  // 4000 split three ways, a first
  EXPECT_EQ(budget.fairShare("http://c:80"), 1333u);
  EXPECT_EQ(budget.grow(small, 300), Verdict::MakeRoom);
  EXPECT_EQ(small.bytes(), 0u);
  ASSERT_EQ(budget.roomHolder(small), "http://a:80");
  budget.close(stalled[3]);  // the newest of a gives way
  EXPECT_EQ(budget.grow(small, 300), Verdict::Taken);
  EXPECT_EQ(budget.heldBy("http://c:80"), 300u);
  // a, still past its share, is refused rather than making room from others.
  budget.open(stalled[3], "http://a:80");
  EXPECT_EQ(budget.grow(stalled[3], 800), Verdict::OverShare);
  for (auto& grant : stalled) budget.close(grant);
  budget.close(small);
  budget.close(third);
}

TEST(BodyBudget, NoHostMakesRoomWhenNoneHoldsMoreThanItsShare) {
  BodyBudget budget({3000, 4000});
  BodyBudget::Grant a, b, c;
  budget.open(a, "http://a:80");
  budget.open(b, "http://b:80");
  budget.open(c, "http://c:80");
  ASSERT_EQ(budget.grow(a, 1300), Verdict::Taken);
  ASSERT_EQ(budget.grow(b, 1300), Verdict::Taken);
  ASSERT_EQ(budget.grow(c, 1300), Verdict::Taken);
  // c is below its 1333 but the step is larger than what is left, and a and b hold less
  // than their shares.
  EXPECT_EQ(budget.grow(c, 1500), Verdict::OverShare);
  EXPECT_FALSE(budget.roomHolder(c).has_value());
  // Reopening a grant for another host (a redirect) moves it there, holding nothing.
  budget.open(a, "http://b:80");
  EXPECT_EQ(budget.heldBy("http://a:80"), 0u);
  EXPECT_EQ(budget.held(), 2600u);
  EXPECT_EQ(budget.fairShare("http://b:80"), 2000u);
  budget.close(a);
  budget.close(b);
  budget.close(c);
}

}  // namespace
}  // namespace download_share
