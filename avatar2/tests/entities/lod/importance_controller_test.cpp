/*
 * Checks how the controller picks the active entities on each update: it ranks them by importance
 * plus time waited, then admits them in that order while the count and cost budgets allow. The
 * fixture creates entities, writes importance and cost straight into their components, calls
 * update and reads the outcome back from isActive and waitTime. Entities are not handed to the
 * controller; it finds their components itself while they exist. Selection changes in update, so a
 * budget or importance set by a test shows after the next call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "entity_fixture.h"
#include "entities/lod/importance_controller.h"

namespace {

using avatar::lod::Component;
using avatar::lod::ImportanceController;

class ImportanceTest : public EntityFixture {
 protected:
  // Entities with the given importance and cost, in order.
  std::vector<avatar::Entity*> entities(const std::vector<std::pair<float, std::uint32_t>>& values) {
    // The pointers come back in the order of creation, which the tests on equal ranks and the
    // expected lists of flags rely on.
    std::vector<avatar::Entity*> made;
    for (const auto& [importance, cost] : values) {
      avatar::Entity& entity = create(0);
      Component* component = entity.getComponent<Component>();
      EXPECT_NE(component, nullptr);
      component->importance = importance;
      component->cost = cost;
      made.push_back(&entity);
    }
    return made;
  }

  static std::vector<bool> active(const std::vector<avatar::Entity*>& entities) {
    std::vector<bool> out;
    for (const avatar::Entity* entity : entities) out.push_back(entity->isActive());
    return out;
  }

  static float waitOf(const avatar::Entity* entity) { return entity->getComponent<Component>()->waitTime; }

  // A new controller for each test, starting without a budget; a test that wants limits sets them
  // before its first update.
  ImportanceController controller;
};

TEST_F(ImportanceTest, EveryCreatedEntityGetsOneComponent) {
  avatar::Entity& entity = create(0);
  Component* component = entity.getComponent<Component>();
  ASSERT_NE(component, nullptr);
  EXPECT_EQ(controller.components().count(component), 1u);
  EXPECT_EQ(component->importance, 0.0f);
  EXPECT_EQ(component->cost, 0u);
  // The component pointer must not be used after this; the next check looks at the set alone.
  entity.destroy();
  EXPECT_TRUE(controller.components().empty());
}

TEST_F(ImportanceTest, WithoutABudgetEveryEntityIsActiveAndWaitsNoTime) {
  const auto all = entities({{0.0f, 5}, {-3.0f, 100}, {1.0f, 0}});
  // All are switched off first, so the update has to turn them on for the test to pass. Negative
  // importance and a cost of 100 make no difference without limits.
  for (avatar::Entity* entity : all) entity->setActive(false);
  controller.update(0.5f);
  EXPECT_EQ(active(all), (std::vector<bool>{true, true, true}));
  for (const avatar::Entity* entity : all) EXPECT_EQ(waitOf(entity), 0.0f);
}

// A maximum of 0 means no limit, and the active flags follow the order of the entities, not their
// rank.
struct BudgetCase {
  const char* name;
  std::uint32_t maxCount;
  std::uint32_t maxCost;
  std::vector<std::pair<float, std::uint32_t>> entities;  // importance, cost
  std::vector<bool> active;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// bytes of the struct.
void PrintTo(const BudgetCase& c, std::ostream* os) { *os << c.name; }

class ImportanceBudgets : public ImportanceTest, public ::testing::WithParamInterface<BudgetCase> {};

TEST_P(ImportanceBudgets, ChooseByRankWithinCountAndCost) {
  const BudgetCase& c = GetParam();
  controller.setBudget(c.maxCount, c.maxCost);
  const auto all = entities(c.entities);
  // All entities are new and see one update, so their waits are equal and importance alone decides
  // the rank. In CheaperOnesFollow the first takes 6 of 10, the second would need 6 of the
  // remaining 4 and is refused, and the third fits exactly with 4.
  controller.update(0.1f);
  EXPECT_EQ(active(all), c.active);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImportanceBudgets,
    ::testing::Values(
        BudgetCase{"CountOfTwo", 2, 0, {{1.0f, 0}, {3.0f, 0}, {2.0f, 0}}, {false, true, true}},
        // The first one is chosen even past the cost budget, which it then uses up.
        BudgetCase{"FirstNeverFailsOnCost", 0, 10, {{5.0f, 25}, {4.0f, 1}, {3.0f, 0}}, {true, false, true}},
        // A refusal for cost does not stop cheaper entities further down.
        BudgetCase{"CheaperOnesFollow", 0, 10, {{5.0f, 6}, {4.0f, 6}, {3.0f, 4}}, {true, false, true}},
        BudgetCase{"CountAndCost", 2, 10, {{5.0f, 2}, {4.0f, 2}, {3.0f, 2}}, {true, true, false}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImportanceTest, SetBudgetAnswersTheStoredCountAndZeroMeansNoLimit) {
  EXPECT_EQ(controller.setBudget(3, 7), 3u);
  EXPECT_EQ(controller.maxCost(), 7u);
  // The answer is the stored value, not the argument, so 0 comes back as kNoLimit.
  EXPECT_EQ(controller.setBudget(0, 0), ImportanceController::kNoLimit);
  EXPECT_EQ(controller.maxCost(), ImportanceController::kNoLimit);
}

TEST_F(ImportanceTest, WaitingRaisesTheRankOfRefusedEntities) {
  controller.setBudget(1, 0);
  const auto equal = entities({{0.0f, 0}, {0.0f, 0}});
  controller.update(1.0f);
  // Which of the two goes first is left open here; the next update just has to swap them.
  const std::vector<bool> first = active(equal);
  EXPECT_NE(first[0], first[1]);
  controller.update(1.0f);
  EXPECT_EQ(active(equal), (std::vector<bool>{first[1], first[0]}));  // they alternate

  const auto patient = entities({{-2.5f, 0}});
  int frames = 0;
  // At least one update must run before the active flag says anything about the choice. The bound
  // of 10 ends the loop if the entity is never chosen. After four seconds its key is 1.5, still
  // behind 2; after five it is 2.5.
  do {
    controller.update(1.0f);
    ++frames;
  } while (!patient[0]->isActive() && frames < 10);
  // Its key -2.5 + wait passes the others' (at most 2) after five seconds.
  EXPECT_EQ(frames, 5);
  EXPECT_TRUE(patient[0]->isActive());
}

// Entities of equal rank are chosen earliest created first, whatever their addresses: with
// room for one, six equal entities take their turns in the order they were made.
TEST_F(ImportanceTest, EqualRanksTakeTurnsInCreationOrder) {
  controller.setBudget(1, 0);
  const auto equal = entities({{0.0f, 0}, {0.0f, 0}, {0.0f, 0}, {0.0f, 0}, {0.0f, 0}, {0.0f, 0}});
  std::vector<std::size_t> turns;
  // Twelve frames make two full rounds. In the first, ties between entities that have waited
  // equally long are settled by creation; by the second, the waits differ and keep the same order.
  // Steps of one second add up exactly in a float, so the ties are real ones.
  for (int frame = 0; frame < 12; ++frame) {
    controller.update(1.0f);
    const std::vector<bool> now = active(equal);
    // Exactly one active entity also guarantees that the search below finds an index inside the
    // list.
    ASSERT_EQ(std::count(now.begin(), now.end(), true), 1);
    turns.push_back(static_cast<std::size_t>(std::find(now.begin(), now.end(), true) - now.begin()));
  }
  EXPECT_EQ(turns, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5}));
}

}  // namespace
