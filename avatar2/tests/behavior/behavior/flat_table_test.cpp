#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "behavior/flat_table.h"

namespace {

using avatar::behavior::FlatTable;

// Pointers differ in their aligned low bits only, and the table grows from empty past
// several rehashes: every entry stays found with its own value.
TEST(FlatTableTest, EntriesSurviveGrowthAndKeepTheirFirstValue) {
  std::vector<int> objects(1000);
  FlatTable<const int*, std::size_t> table;
  EXPECT_EQ(table.find(&objects[0]), nullptr);
  for (std::size_t i = 0; i < objects.size(); ++i) EXPECT_TRUE(table.tryEmplace(&objects[i], i).second);
  EXPECT_EQ(table.size(), objects.size());
  for (std::size_t i = 0; i < objects.size(); ++i) {
    const auto [value, added] = table.tryEmplace(&objects[i], 7);
    EXPECT_FALSE(added);
    EXPECT_EQ(*value, i);
    ASSERT_NE(table.find(&objects[i]), nullptr);
    EXPECT_EQ(*table.find(&objects[i]), i);
  }
  const int outside = 0;
  EXPECT_FALSE(table.contains(&outside));
  table.clear();
  EXPECT_EQ(table.size(), 0u);
  EXPECT_EQ(table.find(&objects[0]), nullptr);
}

TEST(FlatTableTest, NamesAreFoundByTheirText) {
  const std::vector<std::string> names = {"s0", "m0", "s1", "m1", "", "inputs"};
  FlatTable<std::string_view, int> table;
  table.reserve(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) table.tryEmplace(names[i], static_cast<int>(i));
  const std::string probe = "m1";  // another string with the same text
  ASSERT_NE(table.find(probe), nullptr);
  EXPECT_EQ(*table.find(probe), 3);
  ASSERT_NE(table.find(""), nullptr);
  EXPECT_EQ(*table.find(""), 4);
  EXPECT_EQ(table.find("m2"), nullptr);
}

}  // namespace
