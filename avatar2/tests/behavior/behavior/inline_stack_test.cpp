#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "behavior/inline_stack.h"

namespace {

using avatar::behavior::InlineStack;

// Pushes past the inline part move the elements to the heap: every element keeps its
// value and its place, each is destroyed exactly once, whether popped or left at the end.
TEST(InlineStackTest, GrowthPastTheInlinePartKeepsEveryElementOnce) {
  std::vector<std::shared_ptr<int>> owners;
  for (int i = 0; i < 11; ++i) owners.push_back(std::make_shared<int>(i));
  {
    InlineStack<std::shared_ptr<int>, 4> stack;
    EXPECT_TRUE(stack.empty());
    for (const std::shared_ptr<int>& owner : owners) stack.push_back(owner);
    ASSERT_EQ(stack.size(), owners.size());
    for (std::size_t i = 0; i < owners.size(); ++i) {
      EXPECT_EQ(stack[i], owners[i]);
      EXPECT_EQ(owners[i].use_count(), 2);
    }
    int expected = 10;
    for (auto element = stack.rbegin(); element != stack.rend(); ++element) EXPECT_EQ(**element, expected--);
    stack.pop_back();
    EXPECT_EQ(owners[10].use_count(), 1);
    EXPECT_EQ(*stack.back(), 9);
  }
  for (const std::shared_ptr<int>& owner : owners) EXPECT_EQ(owner.use_count(), 1);
}

// Popping to a depth taken before the elements moved to the heap keeps exactly the
// elements below it and destroys each one above it once.
TEST(InlineStackTest, PoppingToADepthTakenBeforeGrowthKeepsTheElementsBelowIt) {
  std::vector<std::shared_ptr<int>> owners;
  for (int i = 0; i < 7; ++i) owners.push_back(std::make_shared<int>(i));
  InlineStack<std::shared_ptr<int>, 4> stack;
  stack.push_back(owners[0]);
  stack.push_back(owners[1]);
  const std::size_t depth = stack.size();
  for (std::size_t i = 2; i < owners.size(); ++i) stack.push_back(owners[i]);
  stack.popTo(depth);
  ASSERT_EQ(stack.size(), depth);
  EXPECT_EQ(stack.back(), owners[1]);
  for (std::size_t i = 0; i < owners.size(); ++i) EXPECT_EQ(owners[i].use_count(), i < depth ? 2 : 1) << i;
  stack.push_back(owners[6]);
  EXPECT_EQ(*stack.back(), 6);
  EXPECT_EQ(stack[0], owners[0]);
}

}  // namespace
