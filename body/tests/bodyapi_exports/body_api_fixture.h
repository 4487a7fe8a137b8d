#pragma once

#include "kyx_body.h"

#include "testkit/library_fixture.h"
#include "built_paths.h"

namespace bodyapitest {

// The kyxBody_ exports, resolved by name from the built library.
struct BodyApi {
#define KYX_BODY_EXPORT(name) decltype(&::kyxBody_##name) name = nullptr;
#include "body_api_exports.inc"
#undef KYX_BODY_EXPORT
};

// Opens libkyxbody as a host does and binds every kyxBody_ export.
class BodyApiFixture : public testkit::LibraryFixture {
 protected:
  BodyApiFixture() : LibraryFixture(testkit::builtPath(KYXBODY_LIBRARY)) {}

  void SetUp() override {
    LibraryFixture::SetUp();
#define KYX_BODY_EXPORT(name) api.name = exported<decltype(&::kyxBody_##name)>("kyxBody_" #name);
#include "body_api_exports.inc"
#undef KYX_BODY_EXPORT
  }

  void TearDown() override {
    if (api.Shutdown) api.Shutdown();
    LibraryFixture::TearDown();
  }

  // A context of the given kinds; 0 with a test failure when creation fails.
  kyxBodyHandle create(int32_t lipSync, int32_t bodyTracking, int32_t coordinateSystem = 0) {
    kyxBodyOptions options{};
    api.InitBodyOptions(&options);
    options.lipSyncType = lipSync;
    options.bodyTrackingType = bodyTracking;
    options.coordinateSystem = coordinateSystem;
    kyxBodyHandle handle = 0;
    EXPECT_EQ(api.CreateContext(&handle, &options), 0u);
    return handle;
  }

  BodyApi api;
};

}  // namespace bodyapitest
