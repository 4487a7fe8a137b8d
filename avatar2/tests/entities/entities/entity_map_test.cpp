/*
 * Checks which ids the entity map issues and when it gives one up, with made-up addresses standing
 * for entities.
 */
#include "entities/entity_map.h"

#include <gtest/gtest.h>

namespace {

avatar::Entity* fake(std::uintptr_t n) { return reinterpret_cast<avatar::Entity*>(n * 16); }

TEST(EntityMapTest, IdsWrapAfterTheLastAndSkipThoseInUse) {
  // Starts one below the last id, so kLastId comes first and the count then wraps. 1 and 2 are in
  // use, which gives 3; freeing 1 doesn't bring it back, so 4 follows.
  entities::EntityMap map(entities::EntityMap::kLastId - 1);
  EXPECT_EQ(map.issueId(), entities::EntityMap::kLastId);
  map.insert(1, fake(1));
  map.insert(2, fake(2));
  EXPECT_EQ(map.issueId(), 3);
  map.remove(1, fake(1));
  EXPECT_EQ(map.issueId(), 4);
}

// A removal that names the wrong entity leaves the entry alone.
TEST(EntityMapTest, RemovesAnIdOnlyForItsOwnEntity) {
  entities::EntityMap map;
  map.insert(2, fake(1));
  map.remove(2, fake(2));
  EXPECT_EQ(map.find(2), fake(1));
  map.remove(2, fake(1));
  EXPECT_EQ(map.find(2), nullptr);
  EXPECT_EQ(map.size(), 0u);
}

}  // namespace
