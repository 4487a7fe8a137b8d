#include "core/names/string_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/names/fnv1a.h"

namespace {

TEST(StringTableTest, EmptyNameIsNeverInterned) {
  StringTable table;
  EXPECT_EQ(table.getId(""), 0u);
  EXPECT_EQ(table.findId(""), 0u);
  EXPECT_EQ(table.isValidId(0), 0u);
}

TEST(StringTableTest, SameTextGivesSameIdAndPrefixesDiffer) {
  StringTable table;
  const auto id = table.getId("OnEntityCreated");
  EXPECT_NE(id, 0u);
  EXPECT_EQ(table.getId(std::string("OnEntityCreated")), id);
  EXPECT_EQ(table.findId("OnEntityCreated"), id);
  EXPECT_EQ(table.isValidId(id), id);
  EXPECT_NE(table.getId("OnEntity"), id);
}

TEST(StringTableTest, ZeroBytesAreKeptInTheName) {
  StringTable table;
  const std::string withZero("ab\0cd", 5);
  const auto full = table.getId(withZero.data(), withZero.size());
  EXPECT_NE(full, table.getId("ab"));
  EXPECT_EQ(table.findId(withZero), full);
  EXPECT_EQ(table.findId(std::string_view("ab\0ce", 5)), 0u);
}

TEST(StringTableTest, FindNeverAdds) {
  StringTable table;
  EXPECT_EQ(table.findId("later"), 0u);
  const auto id = table.getId("later");
  EXPECT_NE(id, 0u);
  EXPECT_EQ(table.findId("later"), id);
}

TEST(StringTableTest, IdsOfAnotherTableAreRefused) {
  StringTable first;
  StringTable second;
  const auto id = first.getId("shared");
  EXPECT_EQ(second.isValidId(id), 0u);
  EXPECT_NE(second.getId("shared"), id);
  EXPECT_EQ(first.isValidId(12345), 0u);
}

TEST(StringTableTest, ConcurrentInterningGivesOneIdPerName) {
  StringTable table;
  constexpr int kThreads = 4;
  constexpr int kNames = 500;
  std::vector<std::vector<StringTable::Id>> seen(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int n = 0; n < kNames; ++n) seen[t].push_back(table.getId("name" + std::to_string(n)));
    });
  }
  for (auto& thread : threads) thread.join();

  std::set<StringTable::Id> distinct;
  for (int n = 0; n < kNames; ++n) {
    for (int t = 1; t < kThreads; ++t) EXPECT_EQ(seen[t][n], seen[0][n]);
    EXPECT_EQ(table.isValidId(seen[0][n]), seen[0][n]);
    distinct.insert(seen[0][n]);
  }
  EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kNames));
}

TEST(StringTableTest, HashesAreFnv1a) {
  using names::detail::fnv1a;
  EXPECT_EQ(fnv1a(std::string_view("")), 0xcbf29ce484222325ULL);
  EXPECT_EQ(fnv1a(std::string_view("a")), 0xaf63dc4c8601ec8cULL);
  EXPECT_EQ(fnv1a(std::uint64_t{0x61}), fnv1a(std::string_view("a\0\0\0\0\0\0\0", 8)));
}

}  // namespace
