/*
 * Drives the built library through its exports: SetUp looks up the lifecycle functions, the start
 * helpers initialize the runtime, runFrame advances it, and TearDown shuts it down. SetUp must
 * come first, because the helpers call through the pointers it fills. The runtime reports back
 * through static callbacks, which find their target in the context pointer given at
 * initialization.
 */
#include "avatar2_abi.h"

#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "kyxAvatar2/kyxAvatar2_EntityLoading.h"

#include "initialize_info.h"
#include "built_paths.h"

Avatar2Abi::Avatar2Abi() : LibraryFixture(testkit::builtPath(AVATAR2_LIBRARY)) {}

void Avatar2Abi::SetUp() {
  LibraryFixture::SetUp();
  initialize = AVATAR2_EXPORT(kyxAvatar2_Initialize);
  shutdown = AVATAR2_EXPORT(kyxAvatar2_Shutdown);
  update = AVATAR2_EXPORT(kyxAvatar2_Update);
}

void Avatar2Abi::TearDown() {
  // The pointer is null if SetUp did not get as far as the lookup. The call leads into the
  // library, so it comes before the base class's teardown.
  if (shutdown != nullptr) shutdown();
  LibraryFixture::TearDown();
}

kyxAvatar2InitializeInfo Avatar2Abi::defaultInfo() {
  kyxAvatar2InitializeInfo info = test_support::initializeInfo(1);
  const int32_t version[5] = {1, 2, 3, 4, 5};
  std::copy(version, version + 5, info.clientSdkVersion);
  info.logCallback = &Avatar2Abi::onLog;
  // onLog casts this pointer back, so the fixture has to outlive the runtime.
  info.logUserData = this;
  return info;
}

void Avatar2Abi::start() {
  const kyxAvatar2InitializeInfo info = defaultInfo();
  ASSERT_EQ(initialize(&info), kyxAvatar2Result_Success);
}

void Avatar2Abi::startLoading(const char* uri) {
  kyxAvatar2InitializeInfo info = defaultInfo();
  info.resourceCallback = &Avatar2Abi::onResource;
  info.resourceContext = &resources;
  ASSERT_EQ(initialize(&info), kyxAvatar2Result_Success);
  kyxAvatar2EntityCreateInfo entityInfo{};
  entityInfo.features = kyxAvatar2EntityFeature_Rendering_Prims;
  kyxAvatar2EntityId entity = 0;
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Entity_Create)(&entityInfo, &entity), kyxAvatar2Result_Success);
  loadUri(entity, uri);
}

kyxAvatar2EntityId Avatar2Abi::createEntity(std::uint32_t features) {
  kyxAvatar2EntityCreateInfo info{};
  info.features = features;
  // 0x1F sets the low five bits and 0x7FF the low eleven.
  info.lodFlags = 0x1F;
  info.manifestationFlags = 0x1F;
  info.viewFlags = 0x1F;
  info.subMeshInclusionFlags = 0x7FF;
  kyxAvatar2EntityId entity = 0;
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Entity_Create)(&info, &entity), kyxAvatar2Result_Success);
  return entity;
}

// loadRequest holds one request; a second load overwrites the first one's id.
void Avatar2Abi::loadUri(kyxAvatar2EntityId entity, const char* uri) {
  const kyxAvatar2EntityLoadSettings settings = AVATAR2_EXPORT(kyxAvatar2Entity_DefaultLoadSettings)();
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Entity_LoadUri)(entity, uri, &settings, &loadRequest), kyxAvatar2Result_Success)
      << uri;
}

void Avatar2Abi::runFrame() {
  auto runTask = AVATAR2_EXPORT(kyxAvatar2_RunTask);
  // Pending does not end the loop; any result other than Success or Pending does, and only then
  // does the update run.
  for (kyxAvatar2Result ran = runTask(); ran == kyxAvatar2Result_Success || ran == kyxAvatar2Result_Pending;
       ran = runTask()) {
  }
  EXPECT_EQ(update(1.0f / 60.0f), kyxAvatar2Result_Success);
}

void Avatar2Abi::onResource(const kyxAvatar2ResourceNotice* notice, void* context) {
  if (notice->status == 1) static_cast<std::vector<kyxAvatar2ResourceId>*>(context)->push_back(notice->resourceId);
}

void Avatar2Abi::onLog(int32_t level, const char* message, void* userData) {
  auto* self = static_cast<Avatar2Abi*>(userData);
  std::lock_guard guard(self->logMutex_);
  self->log_.push_back({level, message});
}

std::vector<Avatar2Abi::LogLine> Avatar2Abi::logLines() {
  // Returns a copy made under the lock, so callers can walk the lines while onLog goes on adding.
  std::lock_guard guard(logMutex_);
  return log_;
}

bool Avatar2Abi::logged(const std::string& part) {
  for (const auto& line : logLines())
    if (line.text.find(part) != std::string::npos) return true;
  return false;
}
