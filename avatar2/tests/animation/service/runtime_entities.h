#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "core/system_state.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "rig/rt_rig_facet.h"
#include "animation/service/animation.h"
#include "behavior/system/behavior_system.h"
#include "entities/entity.h"
#include "tracking/input/input.h"
#include "streaming/streaming.h"

namespace animation_test {

// For fixtures that start the runtime: its animation service, and entities built on its
// facets, to which the test hands collections as a load would.
class RuntimeEntitiesTest : public ::testing::Test {
 protected:
  animation::Animation& animation() {
    return static_cast<animation::Animation&>(avatarSystem::getContext()->getFacet<animation::IAnimation>());
  }
  avatar::Entity& create(std::uint32_t features) {
    auto& context = *avatarSystem::getContext();
    kyxAvatar2EntityCreateInfo info{};
    info.features = features;
    return avatar::Entity::create({info, context.getFacet<avatar::runtime_rig::IRtRigFacet>(),
                                   context.getFacet<avatar::streaming::IStreaming>(),
                                   context.getFacet<avatar::behavior::system::IBehaviorSystem>(),
                                   context.getFacet<input::IInput>()});
  }
};

}  // namespace animation_test
