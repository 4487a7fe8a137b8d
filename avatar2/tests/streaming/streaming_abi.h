#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "avatar2_abi.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "kyxAvatar2/kyxAvatar2_Streaming.h"

// The streaming exports, reached as a host reaches them, over a started runtime.
class StreamingAbi : public Avatar2Abi {
 protected:
  void SetUp() override {
    Avatar2Abi::SetUp();
    start();
  }
  // Runs the runtime's tasks, then one update.
  void frame(float seconds) {
    auto runTask = AVATAR2_EXPORT(kyxAvatar2_RunTask);
    for (kyxAvatar2Result ran = runTask(); ran == kyxAvatar2Result_Success || ran == kyxAvatar2Result_Pending;
         ran = runTask()) {
    }
    ASSERT_EQ(update(seconds), kyxAvatar2Result_Success);
  }
  kyxAvatar2EntityId entity(kyxAvatar2EntityFeatures features) {
    kyxAvatar2EntityCreateInfo create{};
    create.features = features;
    kyxAvatar2EntityId id = 0;
    EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Entity_Create)(&create, &id), kyxAvatar2Result_Success);
    return id;
  }
};
