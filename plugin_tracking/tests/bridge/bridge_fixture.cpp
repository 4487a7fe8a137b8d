#include "bridge_fixture.h"

#include <algorithm>
#include "built_paths.h"

BridgeTest::BridgeTest() : LibraryFixture(testkit::builtPath(BRIDGE_LIBRARY)) {}

void BridgeTest::SetUp() {
  LibraryFixture::SetUp();
  initialize_ = exported<decltype(initialize_)>("kyxpTracking_Initialize");
  shutdown_ = exported<decltype(shutdown_)>("kyxpTracking_Shutdown");
  createFace = exported<decltype(createFace)>("kyxpTracking_CreateFaceTrackingContext");
  createEye = exported<decltype(createEye)>("kyxpTracking_CreateEyeTrackingContext");
  createHand = exported<decltype(createHand)>("kyxpTracking_CreateHandTrackingContext");
}

void BridgeTest::TearDown() {
  if (initialized_) shutdown();
  LibraryFixture::TearDown();
  plugin_.close();
}

TestPluginScript& BridgeTest::usePlugin(const std::string& variant) {
  auto opened = platform::DynamicLibrary::open(std::string(testkit::builtPath(TEST_PLUGIN_DIR)) + "/" + variant + "/libKYXPlugin.so");
  if (!opened) throw std::runtime_error(opened.error());
  plugin_ = std::move(*opened);
  TestPluginScript& script = *(*plugin_.function<TestPluginScriptFn>("testkyxp_Script"))();
  script = TestPluginScript{};
  return script;
}

bool BridgeTest::initialize() {
  initialized_ = true;
  return initialize_(&BridgeTest::record, this);
}

bool BridgeTest::shutdown() {
  initialized_ = false;
  return shutdown_();
}

bool BridgeTest::lineWasLogged(std::int32_t level, const std::string& text) const {
  return std::ranges::find(lines, LogLine{level, text}) != lines.end();
}

void BridgeTest::record(std::int32_t level, const char* text, void* self) {
  static_cast<BridgeTest*>(self)->lines.push_back({level, text});
}
