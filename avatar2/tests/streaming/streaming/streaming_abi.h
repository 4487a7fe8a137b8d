/*
 * Starts a runtime for the streaming tests through its exported functions, and gives them one call
 * to run a frame and one to create an entity. Resource notices reach a static callback, which
 * collects ids in the list passed as its context; the next frame call reports them ready to render
 * and empties the list.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "avatar2_abi.h"
#include "kyxAvatar2/kyxAvatar2_Asset.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "kyxAvatar2/kyxAvatar2_Streaming.h"

// The streaming exports, reached as a host reaches them, over a started runtime.
class StreamingAbi : public Avatar2Abi {
 protected:
  void SetUp() override {
    Avatar2Abi::SetUp();
    kyxAvatar2InitializeInfo info = defaultInfo();
    info.resourceCallback = &StreamingAbi::onResource;
    info.resourceContext = &resources;
    ASSERT_EQ(initialize(&info), kyxAvatar2Result_Success);
  }
  // Runs the runtime's tasks, then one update; what loaded is then ready to render.
  void frame(float seconds) {
    // Tasks are run until the result is neither Success nor Pending, so finished loads are seen by
    // the update that follows.
    auto runTask = AVATAR2_EXPORT(kyxAvatar2_RunTask);
    for (kyxAvatar2Result ran = runTask(); ran == kyxAvatar2Result_Success || ran == kyxAvatar2Result_Pending;
         ran = runTask()) {
    }
    ASSERT_EQ(update(seconds), kyxAvatar2Result_Success);
    for (kyxAvatar2ResourceId id : resources) AVATAR2_EXPORT(kyxAvatar2Asset_ResourceReadyToRender)(id);
    resources.clear();
  }
  kyxAvatar2EntityId entity(kyxAvatar2EntityFeatures features) {
    kyxAvatar2EntityCreateInfo create{};
    create.features = features;
    kyxAvatar2EntityId id = 0;
    EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Entity_Create)(&create, &id), kyxAvatar2Result_Success);
    return id;
  }

 private:
  static void onResource(const kyxAvatar2ResourceNotice* notice, void* context) {
    if (notice->status == 1) static_cast<std::vector<kyxAvatar2ResourceId>*>(context)->push_back(notice->resourceId);
  }
};
