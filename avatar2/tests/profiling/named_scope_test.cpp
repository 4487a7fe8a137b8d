#include "profiling/named_scope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace avatarSystem::profiling {
namespace {

// The calling thread's open scopes, outermost first.
std::vector<std::string> openScopes() {
  std::vector<std::string> names;
  for (const NamedScope* scope = innermostScope(); scope != nullptr; scope = scope->outer())
    names.emplace_back(scope->name());
  std::reverse(names.begin(), names.end());
  return names;
}

TEST(NamedScope, NestedScopesCloseInnermostFirst) {
  std::thread([] {
    EXPECT_EQ(innermostScope(), nullptr) << "a thread without scopes has none open";
    {
      KYX_NAMED_SCOPE("outer");
      {
        KYX_NAMED_SCOPE("inner");
        EXPECT_EQ(openScopes(), (std::vector<std::string>{"outer", "inner"}));
        EXPECT_EQ(innermostScope()->line(), __LINE__ - 2);
      }
      EXPECT_EQ(openScopes(), std::vector<std::string>{"outer"});
    }
    EXPECT_EQ(innermostScope(), nullptr);
  }).join();
}

TEST(NamedScope, EachThreadHasItsOwnScopes) {
  KYX_NAMED_SCOPE("main");
  std::thread([] { EXPECT_EQ(innermostScope(), nullptr); }).join();
  EXPECT_EQ(openScopes(), std::vector<std::string>{"main"});
}

}  // namespace
}  // namespace avatarSystem::profiling
