#include "profiling/named_scope.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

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

// Opens a scope from a thread's exit clean-up, after the thread's scope stack is gone,
// as the library's own clean-up does on the main thread at the end of the process.
std::atomic<bool> lateScopeSawNoStack{false};

struct OpensScopeAtThreadExit {
  ~OpensScopeAtThreadExit() {
    KYX_NAMED_SCOPE("late");
    lateScopeSawNoStack = currentScopeStack() == nullptr;
  }
};

TEST(NamedScope, AScopeOpenedAfterTheThreadsCleanUpIsNotRecorded) {
  std::thread([] {
    // Made before the first scope, so destroyed after the stack is freed.
    thread_local OpensScopeAtThreadExit late;
    (void)late;
    KYX_NAMED_SCOPE("early");
  }).join();
  EXPECT_TRUE(lateScopeSawNoStack);
}

}  // namespace
}  // namespace avatarSystem::profiling
