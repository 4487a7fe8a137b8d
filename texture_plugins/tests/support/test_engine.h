#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "EnginePluginApi.h"

namespace texplug::testing {

// Plays the engine for a plug-in: the interface registry, the graphics interface
// and the Direct3D 11 interface, and a render thread of its own on which render
// events and device events are delivered. One engine lives at a time.
class TestEngine {
 public:
  TestEngine(int renderer, GfxDevice* device = nullptr);
  TestEngine(const TestEngine&) = delete;
  TestEngine& operator=(const TestEngine&) = delete;
  ~TestEngine();

  EngineInterfaces* interfaces() { return &interfaces_; }

  // Runs work on the render thread and returns when it is done.
  void onRenderThread(std::function<void()> work);
  void renderEvent(EngineRenderEventFunc function, int eventId);
  // Delivers a device event to every registered callback on the render thread.
  void deviceEvent(int type);

  // The device the Direct3D 11 interface hands out from now on.
  void setDevice(GfxDevice* device);

  size_t registeredCallbacks() const;
  int rendererQueries() const;

 private:
  static TestEngine* current_;
  static void* getInterface(EngineInterfaceGuid guid);
  static int getRenderer();
  static void registerCallback(EngineDeviceEventCallback callback);
  static void unregisterCallback(EngineDeviceEventCallback callback);
  static GfxDevice* getDevice();
  void renderLoop();

  const int renderer_;
  EngineInterfaces interfaces_;
  EngineGraphics graphics_;
  EngineGraphicsD3D11 d3d11_;

  mutable std::mutex mutex_;
  GfxDevice* device_;
  std::vector<EngineDeviceEventCallback> callbacks_;
  int rendererQueries_ = 0;

  std::condition_variable queued_;
  std::deque<std::function<void()>> work_;
  bool stopping_ = false;
  std::thread renderThread_;
};

}  // namespace texplug::testing
