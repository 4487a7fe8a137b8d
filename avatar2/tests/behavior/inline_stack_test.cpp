#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "behavior/InlineStack.h"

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

}  // namespace
