/*
 * Checks that the default configuration holds no settings of its own and is found through the
 * context.
 */
#include "core/configuration.h"

#include <gtest/gtest.h>

#include "core/base_context.h"

namespace {

TEST(DefaultConfiguration, AnswersTheCallersDefault) {
  avatar::context::BaseContext context;
  auto& configuration = context.addFacet(avatarSystem::createDefaultConfiguration());
  // Each key is asked with both defaults, so a fixed answer would fail one check.
  for (const char* key : {"", "enable_feature", "anything"}) {
    EXPECT_FALSE(configuration.getBool(key, false)) << key;
    EXPECT_TRUE(configuration.getBool(key, true)) << key;
  }
  EXPECT_EQ(context.getOptionalFacet<avatar::configuration::IConfiguration>(), &configuration);
  context.destroyFacets();
}

}  // namespace
