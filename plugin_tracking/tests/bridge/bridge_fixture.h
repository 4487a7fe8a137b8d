#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kyxPluginTracking.h"
#include "platform/dynamic_library.h"
#include "test_plugin_script.h"
#include "testkit/library_fixture.h"

struct LogLine {
  std::int32_t level;
  std::string text;
  bool operator==(const LogLine&) const = default;
};

// Loads the bridge as a host does; a test picks the plug-in variant it runs against.
class BridgeTest : public testkit::LibraryFixture {
 protected:
  BridgeTest();

  void SetUp() override;
  void TearDown() override;

  // Loads the variant ("full", "WITHOUT_VERSION", ...) and answers its script, reset.
  TestPluginScript& usePlugin(const std::string& variant);
  // Initialises the bridge with a callback that records into lines.
  bool initialize();
  bool shutdown();

  bool lineWasLogged(std::int32_t level, const std::string& text) const;

  decltype(&kyxpTracking_Initialize) initialize_ = nullptr;
  decltype(&kyxpTracking_Shutdown) shutdown_ = nullptr;
  decltype(&kyxpTracking_CreateFaceTrackingContext) createFace = nullptr;
  decltype(&kyxpTracking_CreateEyeTrackingContext) createEye = nullptr;
  decltype(&kyxpTracking_CreateHandTrackingContext) createHand = nullptr;

  std::vector<LogLine> lines;

 private:
  static void record(std::int32_t level, const char* text, void* self);
  platform::DynamicLibrary plugin_;
  bool initialized_ = false;
};
