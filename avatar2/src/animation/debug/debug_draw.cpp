/*
 * Sends debug lines to the host's callback at once and keeps timed ones in a queue that redraws
 * them on each update. The callbacks are shared by the whole process, while the debug root
 * transform is held per thread.
 */
#include "animation/debug/debug_draw.h"

#include <algorithm>

#include "core/memory/allocator.h"
#include "platform/no_destructor.h"

namespace animation::debug {
namespace {

DebugDrawCallbackInfo& callbackInfo() {
  static DebugDrawCallbackInfo info;
  return info;
}

DebugRootTransform& threadRoot() {
  thread_local DebugRootTransform root{math::Transform::identity(), 0};
  return root;
}

}  // namespace

// The record is copied, so the host's struct may go away after the call; hostContext is kept only
// as a pointer.
void setDebugDrawCallbackInfo(const DebugDrawCallbackInfo* info) { callbackInfo() = info ? *info : DebugDrawCallbackInfo{}; }

const DebugDrawCallbackInfo& debugDrawCallbackInfo() { return callbackInfo(); }

void drawLine(std::int32_t id, const float start[3], const float end[3], const float colour[4], float lifetime) {
  const DebugDrawCallbackInfo& info = callbackInfo();
  if (info.drawLine != nullptr) {
    const float s[3] = {start[0], start[1], start[2]};
    const float e[3] = {end[0], end[1], end[2]};
    const float c[4] = {colour[0], colour[1], colour[2], colour[3]};
    const DebugLineContext context{info.hostContext, id};
    info.drawLine(s, e, c, &context);
  }
  // Queued even when no callback is set, so one set later can still receive the line.
  if (lifetime > 0.0f) {
    QueuedLine line{{start[0], start[1], start[2], 0.0f}, {end[0], end[1], end[2], 0.0f},
                    {colour[0], colour[1], colour[2], colour[3]}, lifetime, id};
    getDebugDrawQueue().add(line);
  }
}

void DebugDrawQueue::add(const QueuedLine& line) {
  const mem::UntrackedScope untracked;
  lines_.push_back(line);
}

void DebugDrawQueue::update(float dt) {
  for (auto it = lines_.begin(); it != lines_.end();) {
    it->lifetime -= dt;
    // The lifetime of 0 stops drawLine from queueing the line again. A lifetime of 0.5 with dt
    // 0.25 is drawn at 0.25, 0 and -0.25, then erased.
    drawLine(it->id, it->start, it->end, it->colour, 0.0f);
    it = it->lifetime < 0.0f ? lines_.erase(it) : std::next(it);
  }
}

// Never destroyed: a frame on another thread may still draw while the process exits.
DebugDrawQueue& getDebugDrawQueue() {
  static platform::NoDestructor<DebugDrawQueue> queue;
  return *queue;
}

void setThreadDebugRootTransform(const DebugRootTransform& root) { threadRoot() = root; }

DebugRootTransform* getThreadDebugRootTransform() { return &threadRoot(); }

}  // namespace animation::debug
