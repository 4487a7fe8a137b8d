#include "core/profiling/named_scope.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace avatarSystem::profiling {
namespace {

std::vector<std::string> openScopes() {
  std::vector<std::string> names;
  if (const ScopeStack* stack = currentScopeStack())
    for (const NamedScope* scope : *stack) names.emplace_back(scope->name());
  return names;
}

TEST(NamedScope, NestedScopesCloseInnermostFirst) {
  std::thread([] {
    EXPECT_EQ(currentScopeStack(), nullptr) << "a thread without scopes has no stack";
    {
      KYX_NAMED_SCOPE("outer");
      {
        KYX_NAMED_SCOPE("inner");
        EXPECT_EQ(openScopes(), (std::vector<std::string>{"outer", "inner"}));
        EXPECT_EQ(currentScopeStack()->back()->line(), __LINE__ - 2);
      }
      EXPECT_EQ(openScopes(), std::vector<std::string>{"outer"});
    }
    ASSERT_NE(currentScopeStack(), nullptr);
    EXPECT_TRUE(currentScopeStack()->empty());
  }).join();
}

TEST(NamedScope, EachThreadHasItsOwnStack) {
  KYX_NAMED_SCOPE("main");
  std::thread([] { EXPECT_EQ(currentScopeStack(), nullptr); }).join();
  EXPECT_EQ(openScopes(), std::vector<std::string>{"main"});
}

TEST(NamedScope, ScopesDeeperThanTheCapacityAreCountedButNotRecorded) {
  std::thread([] {
    constexpr std::size_t kDeeper = ScopeStack::kCapacity + 6;
    std::function<void(std::size_t)> open = [&](std::size_t depth) {
      KYX_NAMED_SCOPE("nested");
      if (depth < kDeeper) return open(depth + 1);
      EXPECT_EQ(currentScopeStack()->depth(), kDeeper);
      EXPECT_EQ(currentScopeStack()->size(), ScopeStack::kCapacity);
    };
    open(1);
    KYX_NAMED_SCOPE("after");
    EXPECT_EQ(openScopes(), std::vector<std::string>{"after"}) << "the unrecorded scopes closed in step";
  }).join();
}

// A thread's exit clean-up (another thread-local's destructor) still opens scopes: the
// stack is plain data that no clean-up of its own ever takes away.
std::atomic<bool> lateScopeRecorded{false};

struct OpensScopeAtThreadExit {
  ~OpensScopeAtThreadExit() {
    KYX_NAMED_SCOPE("late");
    lateScopeRecorded = openScopes() == std::vector<std::string>{"late"};
  }
};

TEST(NamedScope, AScopeOpenedFromAThreadsExitCleanUpIsRecorded) {
  std::thread([] {
    KYX_NAMED_SCOPE("early");
    thread_local OpensScopeAtThreadExit late;
    (void)late;
  }).join();
  EXPECT_TRUE(lateScopeRecorded);
}

}  // namespace
}  // namespace avatarSystem::profiling
