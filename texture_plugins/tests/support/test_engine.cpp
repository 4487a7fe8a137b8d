/*
 * Stands in for the engine with one queue and one render thread. Callers put work in the queue and
 * block until it has run, so events reach the plug-in one at a time and in order. The plug-in
 * calls back through plain function pointers, which find the engine through a single static
 * pointer. One mutex guards the queue, the callbacks, the device and the query count.
 */
#include "test_engine.h"

#include <algorithm>
#include <future>

namespace texplug::testing {

TestEngine* TestEngine::current_ = nullptr;

TestEngine::TestEngine(int renderer, GfxDevice* device)
    : renderer_(renderer),
      interfaces_{&TestEngine::getInterface},
      graphics_{&TestEngine::getRenderer, &TestEngine::registerCallback, &TestEngine::unregisterCallback},
      d3d11_{&TestEngine::getDevice},
      device_(device) {
  current_ = this;
  renderThread_ = std::thread([this] { renderLoop(); });
}

TestEngine::~TestEngine() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  queued_.notify_all();
  renderThread_.join();
  current_ = nullptr;
}

void TestEngine::renderLoop() {
  for (;;) {
    std::function<void()> next;
    {
      std::unique_lock lock(mutex_);
      queued_.wait(lock, [this] { return stopping_ || !work_.empty(); });
      // Stopping ends the loop only once the queue is empty, so work queued earlier still runs.
      if (work_.empty()) return;
      next = std::move(work_.front());
      work_.pop_front();
    }
    // The lock is released by now, because work may call back into getRenderer or
    // registerCallback, which take the same mutex.
    next();
  }
}

// Must not be called from the render thread itself, which would then wait for work that only it
// can run.
void TestEngine::onRenderThread(std::function<void()> work) {
  std::packaged_task<void()> task(std::move(work));
  auto done = task.get_future();
  {
    std::lock_guard lock(mutex_);
    // Capturing the local task by reference holds because this function does not return before the
    // task has run. An exception thrown by the work comes out of done.get() in the caller.
    work_.emplace_back([&task] { task(); });
  }
  queued_.notify_all();
  done.get();
}

void TestEngine::renderEvent(EngineRenderEventFunc function, int eventId) {
  onRenderThread([function, eventId] { function(eventId); });
}

void TestEngine::deviceEvent(int type) {
  std::vector<EngineDeviceEventCallback> callbacks;
  {
    std::lock_guard lock(mutex_);
    // Delivery uses a copy, so a callback can register or unregister during the event without
    // deadlock or a changing list.
    callbacks = callbacks_;
  }
  onRenderThread([&] {
    for (auto callback : callbacks) callback(type);
  });
}

void TestEngine::setDevice(GfxDevice* device) {
  std::lock_guard lock(mutex_);
  device_ = device;
}

size_t TestEngine::registeredCallbacks() const {
  std::lock_guard lock(mutex_);
  return callbacks_.size();
}

int TestEngine::rendererQueries() const {
  std::lock_guard lock(mutex_);
  return rendererQueries_;
}

void* TestEngine::getInterface(EngineInterfaceGuid guid) {
  if (guid.high == ENGINE_GRAPHICS_GUID_HIGH && guid.low == ENGINE_GRAPHICS_GUID_LOW) return &current_->graphics_;
  if (guid.high == ENGINE_GRAPHICS_D3D11_GUID_HIGH && guid.low == ENGINE_GRAPHICS_D3D11_GUID_LOW) {
    return &current_->d3d11_;
  }
  return nullptr;
}

int TestEngine::getRenderer() {
  std::lock_guard lock(current_->mutex_);
  ++current_->rendererQueries_;
  return current_->renderer_;
}

void TestEngine::registerCallback(EngineDeviceEventCallback callback) {
  std::lock_guard lock(current_->mutex_);
  current_->callbacks_.push_back(callback);
}

void TestEngine::unregisterCallback(EngineDeviceEventCallback callback) {
  std::lock_guard lock(current_->mutex_);
  std::erase(current_->callbacks_, callback);
}

GfxDevice* TestEngine::getDevice() {
  std::lock_guard lock(current_->mutex_);
  return current_->device_;
}

}  // namespace texplug::testing
