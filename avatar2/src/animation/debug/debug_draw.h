#pragma once

#include <cstdint>
#include <list>

#include "core/math/transform.h"

namespace animation::debug {

struct DebugLineContext {
  void* hostContext;
  std::int32_t lineId;
};

using LineCallback = void (*)(const float* start, const float* end, const float* colour,
                              const DebugLineContext* context);
// One joint drawn by drawPose, laid out as the host's transform record.
struct DrawnJoint {
  float position[3];
  float rotation[4];  // x, y, z, w
  float scale[3];
};
// The joint, the size to draw it at, and the host context with line id 0.
using PoseCallback = void (*)(const DrawnJoint* joint, float size, const DebugLineContext* context);

// What the host hands over to receive debug lines.
struct DebugDrawCallbackInfo {
  void* hostContext = nullptr;
  LineCallback drawLine = nullptr;
  PoseCallback drawPose = nullptr;
};

// A null record clears the callbacks.
void setDebugDrawCallbackInfo(const DebugDrawCallbackInfo* info);
const DebugDrawCallbackInfo& debugDrawCallbackInfo();

// Draws at once through the callback; a positive lifetime also queues the line.
void drawLine(std::int32_t id, const float start[3], const float end[3], const float colour[4], float lifetime);

struct QueuedLine {
  float start[4];
  float end[4];
  float colour[4];
  float lifetime;
  std::int32_t id;
};

// Timed lines, drawn once per update until their lifetime has dropped below 0.
class DebugDrawQueue {
 public:
  // The lines come from the default heap: the queue is never destroyed.
  void add(const QueuedLine& line);
  void update(float dt);
  std::size_t size() const { return lines_.size(); }
  void clear() { lines_.clear(); }

 private:
  std::list<QueuedLine> lines_;
};

DebugDrawQueue& getDebugDrawQueue();

struct DebugRootTransform {
  math::Transform transform;
  std::uint64_t extra = 0;
};

void setThreadDebugRootTransform(const DebugRootTransform& root);
DebugRootTransform* getThreadDebugRootTransform();

}  // namespace animation::debug
