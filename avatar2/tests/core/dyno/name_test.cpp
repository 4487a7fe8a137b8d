/*
 * Pins how names, field keys and types get their numbers, and the hash behind name lookup. Each
 * domain test expects a fresh domain whose numbers 0 to 13 are taken, so the first addition gets
 * 14. The literal ids therefore depend on the order of calls inside a test.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/dyno/field_keys.h"
#include "dyno_fixture.h"

namespace {

using dyno_test::DomainTest;

TEST_F(DomainTest, InterningTheSameNameTwiceAddsOneEntry) {
  const auto before = dyno::names().size();
  const auto id = dyno::names().intern("position");
  EXPECT_EQ(id, 14);
  EXPECT_EQ(dyno::names().intern(std::string("position")), id);
  EXPECT_EQ(dyno::names().size(), before + 1);
  EXPECT_STREQ(dyno::names().entry(id).name, "position");
  EXPECT_EQ(dyno::names().intern("pos"), 15);
  EXPECT_EQ(dyno::names().intern("double"), 13);
}

TEST_F(DomainTest, NamesUpTo255BytesAreInterned) {
  const std::string longest(255, 'n');
  const auto id = dyno::names().intern(longest);
  ASSERT_NE(id, dyno::kNoId);
  EXPECT_EQ(dyno::names().entry(id).length, 255);
  EXPECT_EQ(dyno::names().intern(std::string(256, 'n')), dyno::kNoId);
}

TEST_F(DomainTest, FindCreatesNothing) {
  EXPECT_FALSE(dyno::names().find("absent", 6).has_value());
  EXPECT_FALSE(dyno::names().find("absent", 6).has_value());
  EXPECT_EQ(dyno::names().size(), 14u);
  const auto found = dyno::names().find("float", 5);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->id, 12);
}

TEST_F(DomainTest, NamesAndFieldKeysStopBeforeTheReservedId) {
  // Fills ids 14 to 0xFFFE, each with its own decimal text as the name. A full table refuses new
  // names but still finds old ones, so "70" gives 70.
  for (int i = 14; i < 0xFFFF; ++i) ASSERT_EQ(dyno::names().intern(std::to_string(i)), i);
  EXPECT_EQ(dyno::names().intern("one more"), dyno::kNoId);
  EXPECT_EQ(dyno::names().intern("70"), 70);

  for (int i = 14; i < 0xFFFF; ++i) ASSERT_EQ(dyno::fieldKeyOf(static_cast<dyno::NameId>(i)), i);
  EXPECT_EQ(dyno::fieldKeyOf(0), 0);
}

// Keys follow the order of first use, not of interning: "later" has the lower name id, yet "first"
// is asked for first and gets 14.
TEST_F(DomainTest, FieldKeysAreGivenOnFirstUse) {
  const auto later = dyno::names().intern("later");
  const auto first = dyno::names().intern("first");
  EXPECT_FALSE(dyno::findFieldKey(first).has_value());
  EXPECT_EQ(dyno::fieldKeyOf(first), 14);
  EXPECT_EQ(dyno::fieldKeyOf(later), 15);
  EXPECT_EQ(dyno::fieldKeyOf(first), 14);
  EXPECT_EQ(dyno::findFieldKey(later), 15);
}

TEST_F(DomainTest, TypesAreAddedUnderTheNextNumberAndRepointTheirName) {
  const auto first = addStructure("Hit", 1, 1, {});
  const auto second = addStructure("Hit", 2, 1, {});
  EXPECT_EQ(dyno::indexOf(first), 14);
  EXPECT_EQ(dyno::indexOf(second), 15);
  // The name now leads to the newer type, while the older one stays reachable by its number with
  // its size of 1.
  EXPECT_EQ(dyno::findTypeByName("Hit", 3)->number(), second);
  EXPECT_EQ(dyno::getType(first).size(), 1);
  EXPECT_EQ(dyno::addType(dyno::Type(dyno::TypeID::Bool, 0, 1, 1, std::nullopt, {})), nullptr);
}

TEST(NameHashTest, IsTheMultiplicativeHashOverSignedBytes) {
  const dyno::NameHash hash;
  EXPECT_EQ(hash(""), 37u);
  EXPECT_EQ(hash("a"), (37ull * 54059) ^ (97ull * 76963));
  // The byte 0xFF must count as -1 even where plain char is unsigned; otherwise the factor would
  // be 255 and the hash would differ.
  EXPECT_EQ(hash("\xFF"), (37ull * 54059) ^ static_cast<std::uint64_t>(-76963));
}

}  // namespace
