/*
 * Drives the importance budget through the exported C functions, from the refusals before start()
 * to the effect on which entities are active. Entities are made and queried by id through the
 * entity exports, and settings take effect when update runs the frame.
 */
#include <gtest/gtest.h>

#include "avatar2_abi.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "kyxAvatar2/kyxAvatar2_Importance.h"

namespace {

class ImportanceExports : public Avatar2Abi {
 protected:
  void SetUp() override {
    // The base fixture is set up before the exports are looked up.
    Avatar2Abi::SetUp();
    setBudget = AVATAR2_EXPORT(kyxAvatar2Importance_SetBudget);
    setImportance = AVATAR2_EXPORT(kyxAvatar2Importance_SetImportanceAndCost);
    create = AVATAR2_EXPORT(kyxAvatar2Entity_Create);
    getActive = AVATAR2_EXPORT(kyxAvatar2Entity_GetActive);
  }

  kyxAvatar2EntityId created() {
    const kyxAvatar2EntityCreateInfo info{};
    // Stays 0 if creation fails, and the failed expectation marks the test.
    kyxAvatar2EntityId id = 0;
    EXPECT_EQ(create(&info, &id), kyxAvatar2Result_Success);
    return id;
  }

  bool isActive(kyxAvatar2EntityId id) {
    bool active = false;
    EXPECT_EQ(getActive(id, &active), kyxAvatar2Result_Success);
    return active;
  }

  // The types are taken from the header's declarations, so a changed signature shows up when this
  // is compiled.
  decltype(&kyxAvatar2Importance_SetBudget) setBudget = nullptr;
  decltype(&kyxAvatar2Importance_SetImportanceAndCost) setImportance = nullptr;
  decltype(&kyxAvatar2Entity_Create) create = nullptr;
  decltype(&kyxAvatar2Entity_GetActive) getActive = nullptr;
};

TEST_F(ImportanceExports, NeedAStartedSystemAndAKnownEntity) {
  EXPECT_EQ(setBudget(1, 1), kyxAvatar2Result_NotInitialized);
  // Entity 2 does not exist either, yet the missing start is what gets reported.
  EXPECT_EQ(setImportance(2, 1.0f, 1), kyxAvatar2Result_NotInitialized);
  start();
  EXPECT_EQ(setImportance(12345, 1.0f, 1), kyxAvatar2Result_InvalidEntity);
  EXPECT_TRUE(logged("Entity with id 12345 is not valid."));
}

// The frame update runs the controller first: the budget decides who is active.
TEST_F(ImportanceExports, TheBudgetChoosesTheActiveEntitiesEachUpdate) {
  start();
  const kyxAvatar2EntityId costly = created();
  const kyxAvatar2EntityId cheap = created();
  const kyxAvatar2EntityId other = created();
  ASSERT_EQ(setImportance(costly, 10.0f, 50), kyxAvatar2Result_Success);
  ASSERT_EQ(setImportance(cheap, 5.0f, 3), kyxAvatar2Result_Success);
  ASSERT_EQ(setImportance(other, 1.0f, 0), kyxAvatar2Result_Success);
  // The first costs 50 against a limit of 20 and uses it all up. The second needs 3 and is
  // refused, while the third costs 0 and takes the other of the two places. A step of 0.01 adds
  // far too little waiting to change the ranks.
  ASSERT_EQ(setBudget(2, 20), kyxAvatar2Result_Success);
  ASSERT_EQ(update(0.01f), kyxAvatar2Result_Success);
  EXPECT_TRUE(isActive(costly));  // ranked first: never fails on cost
  EXPECT_FALSE(isActive(cheap));  // the first used up the budget
  EXPECT_TRUE(isActive(other));

  // Zeros lift both limits, and the refused entity becomes active with the update that follows.
  ASSERT_EQ(setBudget(0, 0), kyxAvatar2Result_Success);
  ASSERT_EQ(update(0.01f), kyxAvatar2Result_Success);
  EXPECT_TRUE(isActive(cheap));
}

}  // namespace
