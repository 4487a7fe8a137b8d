/*
 * Checks that an interface type keeps one nonzero facet id through every wrapper used here, and
 * that ids drawn by several threads at once are all different.
 */
#include "core/facet.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

namespace {

struct FirstInterface {};
struct SecondInterface {};

TEST(FacetIds, AreDrawnOnceInOrderOfFirstUse) {
  const avatar::FacetId first = avatar::FacetIdProviding<FirstInterface>::facetId();
  const avatar::FacetId second = avatar::Facet<SecondInterface>::facetId();
  EXPECT_NE(first, 0u);
  // Exactly one apart only because nothing else draws an id between the two first uses.
  EXPECT_EQ(second, first + 1);
  EXPECT_EQ(avatar::OptionalFacet<FirstInterface>::facetId(), first);
  EXPECT_EQ(avatar::FacetIdProviding<SecondInterface>::facetId(), second);
}

TEST(FacetIds, ConcurrentDrawsNeverRepeat) {
  constexpr int kThreads = 4, kDraws = 1000;
  std::vector<std::vector<avatar::FacetId>> drawn(kThreads);
  std::vector<std::thread> threads;
  // Each thread fills its own vector, so allocateFacetId() is the only thing they share.
  for (auto& ids : drawn)
    threads.emplace_back([&ids] {
      for (int i = 0; i < kDraws; ++i) ids.push_back(avatar::allocateFacetId());
    });
  for (auto& t : threads) t.join();
  std::set<avatar::FacetId> unique;
  for (const auto& ids : drawn) unique.insert(ids.begin(), ids.end());
  EXPECT_EQ(unique.size(), std::size_t{kThreads * kDraws});
  EXPECT_EQ(unique.count(0), 0u);
}

}  // namespace
